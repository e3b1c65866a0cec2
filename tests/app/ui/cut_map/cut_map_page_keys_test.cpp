// The cut-map page's keys as the user presses them, under a window manager:
// the count box and the sheet choice keep the keys they edit with, the
// page's keys work from its other controls, every key its tooltips name
// (undo and redo included) does what the tool does, and Tab and Shift+Tab
// keep the keyboard on the page's controls, its bars' ones included.
#include <gtest/gtest.h>

#include <string>

#include <wx/choice.h>
#include <wx/spinctrl.h>

#include "app/ui/cut_map/cut_map_page_fixture.h"
#include "dpm/data_grid.h"
#include "support/window_manager.h"
#include "support/wx_test.h"

namespace qz::Tavrin::testing {
namespace {

using wx::testing::focusAndYield;
using wx::testing::pressKey;
using wx::testing::typeText;

class CutMapPageKeysTest : public CutMapPageTest {
protected:
    void SetUp() override {
        CutMapPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(manager.running());
        ASSERT_TRUE(openPage());
        // Two patterns of sides, the second one shown, zoomed in once.
        page->setOptimizer([](const std::shared_ptr<cutting::Task>& parts, const pvn::SheetBatches& sheets,
                              tools::ProcessMonitor&) {
            std::vector<cutting::PatternBatch> made;
            for (int i = 0; i < 2; ++i) {
                auto pattern = std::make_shared<cutting::Pattern>(sheets.at(0)->sheetScheme);
                pattern->rootNode->applyOperation(pattern->tool->hsOperation,
                                                  parts->parts.at(0)->partScheme->part(), 2);
                made.emplace_back(pattern, 1);
            }
            return made;
        });
        command(cutmap::cutTask);
        ASSERT_TRUE(page->model().selectPattern(1));
        page->refreshView();
        command(cutmap::zoomIn);
        // The run's progress box hands the focus back to the frame once it has gone.
        wx::testing::settle();
        wx::testing::yieldFor(300);
        ASSERT_EQ(task()->patterns.size(), 2u);
        ASSERT_EQ(page->model().currentIndex(), 1);
    }

    // The page as it was set up: no pattern gone or added, the same one shown, the same zoom.
    void expectPageUntouched(const char* key) {
        SCOPED_TRACE(key);
        EXPECT_EQ(task()->patterns.size(), 2u);
        EXPECT_EQ(page->model().currentIndex(), 1);
        EXPECT_EQ(page->model().zoom(), 2);
    }

    wx::testing::ScopedWindowManager manager;
};

TEST_F(CutMapPageKeysTest, TheCountBoxKeepsTheKeysItEditsWith) {
    wxSpinCtrl* box = page->quantitySpin();
    focusAndYield(box);
    ASSERT_EQ(wxWindow::FindFocus(), box);
    pressKey('A', wxMOD_CONTROL);  // all of the "1", replaced by what is typed
    typeText("3");
    pressKey(WXK_RETURN);
    EXPECT_EQ(box->GetTextValue(), L"3");
    EXPECT_EQ(task()->patterns.at(1).quantity, 3);
    // The box's own editing (an emptied box shows its least count again): the page does nothing.
    pressKey(WXK_BACK);
    EXPECT_NE(box->GetTextValue(), L"3");
    expectPageUntouched("Backspace");
    pressKey(WXK_LEFT);
    expectPageUntouched("Left");
    pressKey(WXK_DELETE);
    expectPageUntouched("Delete");
    pressKey('A', wxMOD_CONTROL);
    typeText("2");
    pressKey(WXK_RETURN);
    EXPECT_EQ(box->GetTextValue(), L"2");
    struct Case {
        const char* name;
        int key;
    };
    const Case keys[] = {{"-", '-'}, {"Space", WXK_SPACE}, {"Insert", WXK_INSERT},
                         {"Right", WXK_RIGHT}, {"numpad -", WXK_NUMPAD_SUBTRACT}};
    for (const auto& c : keys) {
        pressKey(c.key);
        expectPageUntouched(c.name);
    }
    EXPECT_EQ(wxWindow::FindFocus(), box);
    EXPECT_EQ(task()->patterns.at(1).quantity, 2);  // what was typed counts
}

TEST_F(CutMapPageKeysTest, TheSheetChoiceKeepsItsKeys) {
    focusAndYield(page->sheetChoice());
    // The window manager may hand the focus over a little later.
    ASSERT_TRUE(wx::testing::waitUntil([&] { return wxWindow::FindFocus() == page->sheetChoice(); }));
    for (const int key : {int(WXK_DELETE), int('-'), int(WXK_INSERT)}) {
        pressKey(key);
        expectPageUntouched("a key of the choice");
    }
}

TEST_F(CutMapPageKeysTest, ThePageKeysWorkFromTheListAndThePattern) {
    struct Case {
        const char* name;
        int key;
        int modifiers;
        std::size_t patterns;  // afterwards
        int shown;             // the index of the pattern shown afterwards, -1 not checked
    };
    // Each step from the state the one before it left.
    const Case steps[] = {
        {"Left", WXK_LEFT, 0, 2, 0},
        {"Right", WXK_RIGHT, 0, 2, 1},
        {"Delete", WXK_DELETE, 0, 1, -1},
        {"Alt+Backspace (undo)", WXK_BACK, wxMOD_ALT, 2, -1},
        {"Ctrl+Backspace (redo)", WXK_BACK, wxMOD_CONTROL, 1, -1},
        {"Ctrl+Z (undo)", 'Z', wxMOD_CONTROL, 2, -1},
        {"Ctrl+Y (redo)", 'Y', wxMOD_CONTROL, 1, -1},
        {"Insert", WXK_INSERT, 0, 2, -1},
        {"Ctrl+Delete", WXK_DELETE, wxMOD_CONTROL, 0, -1},
        {"Alt+Backspace after Ctrl+Delete", WXK_BACK, wxMOD_ALT, 2, -1},
    };
    for (wxWindow* focus : {page->patternWindow(), static_cast<wxWindow*>(page->partsGrid())}) {
        SCOPED_TRACE(focus == page->patternWindow() ? "pattern focused" : "parts list focused");
        focusAndYield(focus);
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            pressKey(step.key, step.modifiers);
            EXPECT_EQ(task()->patterns.size(), step.patterns);
            if (step.shown >= 0) {
                EXPECT_EQ(page->model().currentIndex(), step.shown);
            }
        }
        command(cutmap::deleteAllPatterns);
        command(cutmap::addPattern);
        command(cutmap::addPattern);
    }
    // The zoom keys, "-" as typed and on the number pad, "+" as typed (Shift and "=").
    focusAndYield(page->patternWindow());
    const int zoom = page->model().zoom();
    pressKey('=', wxMOD_SHIFT);
    EXPECT_EQ(page->model().zoom(), zoom + 1);
    pressKey('-');
    EXPECT_EQ(page->model().zoom(), zoom);
    pressKey(WXK_NUMPAD_ADD);
    EXPECT_EQ(page->model().zoom(), zoom + 1);
    pressKey(WXK_NUMPAD_SUBTRACT);
    EXPECT_EQ(page->model().zoom(), zoom);
}

// The shown pattern may take 5 sheets: 4 are free and it has 1. What is
// typed counts as a whole number once the box hands it over (Enter, Tab),
// and the box then shows the count the pattern keeps.
TEST_F(CutMapPageKeysTest, ATypedCountCountsWholeAndTheBoxShowsTheCountKept) {
    task()->patterns.at(0).quantity = 5;
    page->refreshView();
    wxSpinCtrl* box = page->quantitySpin();
    struct Case {
        const char* typed;
        int key;     // that hands it over
        int stored;  // the pattern's count and the box's text afterwards
    };
    const Case cases[] = {
        {"100", WXK_RETURN, 5},  // more than the sheets left: all of them, not "50"
        {"3", WXK_RETURN, 3},
        {"100", WXK_TAB, 5},
        {"3", WXK_TAB, 3},
        {"50", WXK_RETURN, 5},
        {"2", WXK_RETURN, 2},
        {"7", WXK_RETURN, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.key == WXK_TAB ? " Tab" : " Enter"));
        focusAndYield(box);
        ASSERT_TRUE(wx::testing::waitUntil([&] { return wxWindow::FindFocus() == box; }));
        pressKey('A', wxMOD_CONTROL);
        typeText(c.typed);
        pressKey(c.key);
        EXPECT_EQ(task()->patterns.at(1).quantity, c.stored);
        EXPECT_EQ(box->GetTextValue(), std::to_string(c.stored));
        EXPECT_EQ(page->model().sheetsCountText(), std::to_wstring(5 + c.stored));
    }
    // "7" typed, 5 kept: one change, which one undo takes back.
    focusAndYield(page->patternWindow());
    pressKey(WXK_BACK, wxMOD_ALT);
    EXPECT_EQ(task()->patterns.at(1).quantity, 2);
    EXPECT_EQ(box->GetTextValue(), L"2");
}

// A command from the keyboard while the box still holds a typed count takes
// that count first: Ctrl+Delete deletes the patterns with the count typed,
// and undo brings them back with it.
TEST_F(CutMapPageKeysTest, ACommandTakesTheCountStillInTheBox) {
    wxSpinCtrl* box = page->quantitySpin();
    focusAndYield(box);
    ASSERT_TRUE(wx::testing::waitUntil([&] { return wxWindow::FindFocus() == box; }));
    pressKey('A', wxMOD_CONTROL);
    typeText("4");
    pressKey(WXK_DELETE, wxMOD_CONTROL);
    EXPECT_TRUE(task()->patterns.empty());
    focusAndYield(page->patternWindow());  // the box is off without a pattern
    pressKey(WXK_BACK, wxMOD_ALT);
    ASSERT_EQ(task()->patterns.size(), 2u);
    EXPECT_EQ(task()->patterns.at(1).quantity, 4);
}

TEST_F(CutMapPageKeysTest, UndoAndRedoKeysWorkFromTheCountBox) {
    focusAndYield(page->patternWindow());
    pressKey(WXK_DELETE);
    ASSERT_EQ(task()->patterns.size(), 1u);
    focusAndYield(page->quantitySpin());
    pressKey(WXK_BACK, wxMOD_ALT);
    EXPECT_EQ(task()->patterns.size(), 2u);
    pressKey(WXK_BACK, wxMOD_CONTROL);
    EXPECT_EQ(task()->patterns.size(), 1u);
}

std::string focusName() {
    const wxWindow* focus = wxWindow::FindFocus();
    if (!focus) return "no window";
    return wxString(focus->GetClassInfo()->GetClassName()).ToStdString() + " \"" +
           focus->GetName().ToStdString() + "\"";
}

// Tab takes the count typed and the keyboard to «Лист», the next control of
// the bar, where undo and redo take the count back and bring it again.
TEST_F(CutMapPageKeysTest, TabFromTheCountBoxGoesToTheSheetChoiceWhereUndoTakesTheCountBack) {
    wxSpinCtrl* box = page->quantitySpin();
    focusAndYield(box);
    ASSERT_TRUE(wx::testing::waitUntil([&] { return wxWindow::FindFocus() == box; }));
    pressKey('A', wxMOD_CONTROL);
    typeText("3");
    pressKey(WXK_TAB);
    EXPECT_EQ(task()->patterns.at(1).quantity, 3);
    ASSERT_TRUE(wx::testing::waitUntil([&] { return wxWindow::FindFocus() == page->sheetChoice(); }))
        << "the keyboard went to " << focusName();
    pressKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(task()->patterns.at(1).quantity, 1);
    EXPECT_EQ(box->GetTextValue().ToStdString(), "1");
    pressKey('Y', wxMOD_CONTROL);
    EXPECT_EQ(task()->patterns.at(1).quantity, 3);
    EXPECT_EQ(box->GetTextValue().ToStdString(), "3");
    EXPECT_EQ(wxWindow::FindFocus(), page->sheetChoice());
}

// From a control of the page's bars Tab and Shift+Tab go on to the page's
// next and previous control (the parts list, the count, the sheet, the
// pattern), never out of the page: the page's keys work where they land.
TEST_F(CutMapPageKeysTest, TabAndShiftTabFromTheBarsStayOnThePage) {
    wxWindow* showAll = page->FindWindow(cutmap::showAll);
    ASSERT_NE(showAll, nullptr);
    struct Move {
        const char* name;
        wxWindow* from;
        int modifiers;
        wxWindow* to;
    };
    const Move moves[] = {
        {"Shift+Tab from the sheet", page->sheetChoice(), wxMOD_SHIFT, page->quantitySpin()},
        {"Tab from the sheet", page->sheetChoice(), 0, page->patternWindow()},
        {"Shift+Tab from the count", page->quantitySpin(), wxMOD_SHIFT, page->partsGrid()},
        {"Tab from «Показать все»", showAll, 0, page->partsGrid()},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        command(cutmap::addPattern);  // for the page's undo to take back
        ASSERT_EQ(task()->patterns.size(), 3u);
        focusAndYield(move.from);
        ASSERT_TRUE(wx::testing::waitUntil([&] { return move.from->IsDescendant(wxWindow::FindFocus()); }));
        pressKey(WXK_TAB, move.modifiers);
        EXPECT_TRUE(wx::testing::waitUntil([&] { return move.to->IsDescendant(wxWindow::FindFocus()); }))
            << "the keyboard went to " << focusName();
        pressKey('Z', wxMOD_CONTROL);
        EXPECT_EQ(task()->patterns.size(), 2u);
        while (task()->patterns.size() > 2) command(cutmap::deletePattern);
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
