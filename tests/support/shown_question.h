#pragma once
// The program's question box (wx::QuestionBox) while its modal loop runs.
namespace qz::wx {
class QuestionBox;
}

namespace qz::wx::testing {

// The question box shown now; null when none.
QuestionBox* shownQuestion();

// The question box once the manager has framed it and given it the keyboard
// (brought up as a user would when the manager left it under another
// window); null, with a test failure, when no box came up.
QuestionBox* activeQuestion();

}  // namespace qz::wx::testing
