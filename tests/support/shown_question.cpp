/*
 * Finds the running question box by scanning the toolkit's list of top-level windows, and waits
 * for it to appear before checking that it has the keyboard.
 */
#include "support/shown_question.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include "support/wx_test.h"
#include "wx/question_box.h"

namespace qz::wx::testing {

QuestionBox* shownQuestion() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* box = dynamic_cast<QuestionBox*>(window); box && box->IsShown()) return box;
    return nullptr;
}

QuestionBox* activeQuestion() {
    if (!waitUntil([] { return shownQuestion() != nullptr; })) {
        ADD_FAILURE() << "no question box came up";
        return nullptr;
    }
    QuestionBox* box = shownQuestion();
    // A box that does not settle fails the test but is still returned, so the caller can go on to
    // close it.
    EXPECT_TRUE(waitPlaced(box) && waitUntil([box] { return box->IsActive(); }))
        << "the question box did not take the keyboard";
    return box;
}

}  // namespace qz::wx::testing
