// The count box «Количество» of the cut-map page as the user types into it,
// under a window manager, on each database: a count of 0, below it or above
// 1000, typed or pasted, is ignored when the box is left; the pattern keeps
// its count and the box shows it again, as for a text that is no number.
#include <gtest/gtest.h>

#include <string>

#include <wx/spinctrl.h>

#include "app/ui/cut_map/cut_map_page_fixture.h"
#include "support/window_manager.h"
#include "support/wx_test.h"

namespace qz::Tavrin::testing {
namespace {

using wx::testing::pressKey;

// One empty pattern of the board's sheets; each case starts from its count 2,
// with 8 of the 10 sheets left to raise it to.
template <class Backend>
class CutMapCountBoxTest : public BasicCutMapPageTest<Backend> {
protected:
    void SetUp() override {
        BasicCutMapPageTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        ASSERT_TRUE(manager.running());
        ASSERT_TRUE(this->openPage());
        this->command(cutmap::addPattern);
        ASSERT_EQ(this->task()->patterns.size(), 1u);
    }

    int count() const { return this->task()->patterns.at(0).quantity; }

    wx::testing::ScopedWindowManager manager;
};

TYPED_TEST_SUITE(CutMapCountBoxTest, Backends, BackendNames);

TYPED_TEST(CutMapCountBoxTest, ACountBeyondOneToAThousandIsIgnoredAndTheCountShownAgain) {
    struct Case {
        const char* text;
        bool pasted;  // with Ctrl+V, else typed
        int count;    // the pattern's count and the box's text after Tab
    };
    const Case cases[] = {
        {"0", false, 2},    {"-5", false, 2}, {"2000", true, 2},
        {"1001", false, 2}, {"3", false, 3},  {"7", true, 7},
    };
    wxSpinCtrl* box = this->page->quantitySpin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pasted ? "pasted [" : "typed [") + c.text + "], then Tab");
        this->task()->patterns.at(0).quantity = 2;
        this->page->refreshView();
        wx::testing::focusAndYield(box);
        ASSERT_TRUE(wx::testing::waitUntil([&] { return wxWindow::FindFocus() == box; }));
        pressKey('A', wxMOD_CONTROL);  // all of the "2", replaced by what comes
        if (c.pasted) {
            ASSERT_TRUE(wx::testing::putOnClipboard(c.text));
            pressKey('V', wxMOD_CONTROL);
            ASSERT_TRUE(wx::testing::waitUntil([&] { return box->GetTextValue() == c.text; }))
                << "the box holds " << box->GetTextValue().ToStdString();
        } else {
            wx::testing::typeText(c.text);
        }
        pressKey(WXK_TAB);
        EXPECT_EQ(this->count(), c.count);
        EXPECT_EQ(box->GetTextValue().ToStdString(), std::to_string(c.count));
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
