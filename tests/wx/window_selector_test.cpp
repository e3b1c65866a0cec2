/*
 * Runs a real WindowSelector inside a frame and checks its layout, header clicks, selection, item
 * removal and pane width. The fixture builds three groups in a 200-pixel selector, the same shape
 * as in the layout tests, so the pixel values there apply here. Clicks are mostly button events
 * sent straight to a window; they climb through the selector to the frame, whose handler records
 * the ids in reached. One test uses the real pointer instead. Layout and deletion are finished by
 * the event loop, so the tests yield before they look.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/splitter.h>

#include <memory>
#include <vector>

#include "support/wx_test.h"
#include "wx/window_selector.h"

namespace qz::wx {
namespace {

using testing::yieldFor;

struct ItemSpec {
    int id;
    const wchar_t* bitmap;
    const wchar_t* label;
};

// A frame with a selector of three groups, as the main frame builds it.
class WindowSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window's full size does not matter here, as the client size is set once the groups
        // are in.
        frame = new wxFrame(nullptr, wxID_ANY, "selector", wxPoint(0, 0), wxSize(220, 200));
        selector = new WindowSelector(frame, "frame");
        // Sees a click only if the windows below let the event pass on, so an id in reached also
        // proves that the selector did not swallow it.
        frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { reached.push_back(e.GetId()); });
        addGroup(L"Заказ", {{32771, L"ORDERPARAMETERS", L"Параметры заказа"},
                            {32772, L"ORDERCONTENT", L"Содержание заказа"}});
        addGroup(L"Справочники", {{33035, L"ITEMS", L"Изделия"},
                                  {33033, L"PARTS", L"Детали"},
                                  {33034, L"SHEETS", L"Склад листов"},
                                  {33032, L"MATHERIALS", L"Материалы и фурнитура"},
                                  {33031, L"SUBSTITUTIONS", L"Замены"},
                                  {33030, L"TOOLS", L"Станки"}});
        addGroup(L"Отчеты", {{33039, L"REPORT", L"Карты раскроя"},
                             {33040, L"REPORT", L"Список деталей"},
                             {33041, L"REPORT", L"Потребность в материалах"}});
        frame->SetClientSize(200, 200);  // the frame fits its one child to it
        frame->Show();
        // Gives the event loop time to show the frame and lay the selector out before a test reads
        // positions.
        yieldFor(50);
    }
    void TearDown() override {
        frame->Destroy();
        // Destroy only queues a top-level window for deletion; the yield lets that happen before
        // the next test builds its own frame.
        yieldFor(10);
    }

    void addGroup(const wchar_t* label, const std::vector<ItemSpec>& items) {
        auto group = std::make_shared<WindowGroup>(selector, label);
        for (const ItemSpec& item : items)
            group->addItem(std::make_shared<WindowItem>(selector, item.id, TransparentBitmap(item.bitmap),
                                                        item.label));
        selector->addGroup(group);
    }
    WindowGroup& group(std::size_t i) { return *selector->getGroups().at(i); }
    // Counts the buttons' own shown flags, which the layout sets: an item without room counts as
    // hidden even though the frame is on screen.
    std::size_t shownItems(std::size_t g) {
        std::size_t shown = 0;
        for (const auto& item : group(g).getItems()) shown += item->getButton()->IsShown();
        return shown;
    }
    FlatButton* button(std::size_t g, std::size_t i) { return group(g).getItems().at(i)->getButton(); }
    // Sends the event a button press would cause, without pointer or focus. The event object has
    // to be the button itself, so that a handler can tell which window was clicked.
    void click(wxWindow* window) {
        wxCommandEvent event(wxEVT_BUTTON, window->GetId());
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }

    wxFrame* frame = nullptr;
    WindowSelector* selector = nullptr;
    std::vector<int> reached;
};

// The 200 pixels less three 24-pixel headers leave 128: the first group takes 2 × 24 + 5 = 53, and
// the remaining 75 hold three rows of the second. Nothing is left for the third group.
TEST_F(WindowSelectorTest, ShareOutOfTwoHundredPixels) {
    ASSERT_EQ(selector->GetClientSize().y, 200);
    EXPECT_EQ(shownItems(0), 2u);
    EXPECT_EQ(shownItems(1), 3u);
    EXPECT_EQ(shownItems(2), 0u);
    EXPECT_EQ(group(1).getHeader()->GetPosition(), wxPoint(1, 78));
    // The button is 198 wide: the client width of 200 less one pixel on either side.
    EXPECT_EQ(button(1, 2)->GetRect(), wxRect(1, 150, 198, 24));
    EXPECT_EQ(group(2).getHeader()->GetPosition().y, 177);
    EXPECT_EQ(selector->GetBackgroundColour(), wxColour(112, 112, 112));
    EXPECT_TRUE(selector->HasFlag(wxCLIP_CHILDREN));
}

TEST_F(WindowSelectorTest, HeaderClicksOpenAndCollapseGroups) {
    // The steps of this test build on one another, as each click starts from the states the one
    // before left.
    click(group(1).getHeader());  // its last item is hidden: it fills
    EXPECT_EQ(group(0).getState(), GroupState::collapsed);
    EXPECT_EQ(group(1).getState(), GroupState::filling);
    EXPECT_EQ(group(2).getState(), GroupState::open);
    EXPECT_EQ(shownItems(0), 0u);
    EXPECT_EQ(shownItems(1), 5u);  // 200 − 72 = 128 pixels: 5 rows
    EXPECT_EQ(shownItems(2), 0u);

    click(group(1).getHeader());  // filling with a hidden item: collapses
    EXPECT_EQ(group(1).getState(), GroupState::collapsed);
    // With the two groups above collapsed, the third has 128 pixels for the 3 × 24 + 5 = 77 it
    // wants.
    EXPECT_EQ(shownItems(2), 3u);

    click(group(2).getHeader());  // all its items show: collapses
    EXPECT_EQ(group(2).getState(), GroupState::collapsed);
    click(group(2).getHeader());  // collapsed again: opens first
    EXPECT_EQ(group(2).getState(), GroupState::openFirst);
    EXPECT_EQ(shownItems(2), 3u);
    // Header clicks go on to the frame too.
    EXPECT_EQ(reached.size(), 4u);
}

TEST_F(WindowSelectorTest, OneSelectedItemAtATime) {
    click(button(0, 0));
    EXPECT_EQ(selector->getSelectedButton(), button(0, 0));
    EXPECT_TRUE(button(0, 0)->isSelected());
    click(button(1, 1));
    // The earlier button must be released as the new one is taken, or two items would look pressed
    // at once.
    EXPECT_EQ(selector->getSelectedButton(), button(1, 1));
    EXPECT_FALSE(button(0, 0)->isSelected());
    EXPECT_TRUE(button(1, 1)->isSelected());
    EXPECT_EQ(reached, (std::vector<int>{32771, 33033}));

    // Neither a header's id nor an unknown one may disturb the selection already made.
    selector->selectItem(group(2).getHeader()->GetId());  // a header is no item
    selector->selectItem(12345);
    EXPECT_EQ(selector->getSelectedButton(), button(1, 1));
}

TEST_F(WindowSelectorTest, RealClickOnAnItemSelectsItAndReachesTheFrame) {
    // The pointer click below goes through the real window, unlike click(), so the frame has to be
    // on screen and settled first.
    testing::focusAndYield(selector);
    testing::clickWithMouse(button(0, 1), wxPoint(40, 12));
    EXPECT_EQ(reached, std::vector<int>{32772});
    EXPECT_TRUE(button(0, 1)->isSelected());
    // A selected item ignores a second click.
    testing::clickWithMouse(button(0, 1), wxPoint(40, 12));
    EXPECT_EQ(reached, std::vector<int>{32772});
}

TEST_F(WindowSelectorTest, RemovingTheSelectedLastItemClearsTheSelection) {
    // 33041 is the last item of the third group, the one removeLastItem takes away. The selector
    // must let go of the button as it is destroyed, or getSelectedButton would return a dangling
    // pointer.
    selector->selectItem(33041);
    ASSERT_NE(selector->getSelectedButton(), nullptr);
    group(2).removeLastItem();
    EXPECT_EQ(selector->getSelectedButton(), nullptr);
    EXPECT_EQ(selector->FindWindow(33041), nullptr);  // its button is gone
    EXPECT_EQ(group(2).getItems().size(), 2u);

    // 33040 has moved up to be the last item, at index 1, since 33041 is gone.
    selector->selectItem(33040);
    EXPECT_EQ(selector->getSelectedButton(), button(2, 1));
    group(1).removeLastItem();  // not the selected one
    EXPECT_EQ(selector->getSelectedButton(), button(2, 1));
    // The group has two items, so the third call meets an empty one and must do nothing.
    group(0).removeLastItem();
    group(0).removeLastItem();
    group(0).removeLastItem();  // nothing left to remove
    EXPECT_TRUE(group(0).getItems().empty());
}

TEST_F(WindowSelectorTest, ResizingLaysOutAgain) {
    // 400 − 72 = 328 pixels cover the 53 + 149 + 77 = 279 the three groups want, so no item stays
    // hidden.
    frame->SetClientSize(200, 400);
    yieldFor(20);
    EXPECT_EQ(shownItems(0), 2u);
    EXPECT_EQ(shownItems(1), 6u);
    EXPECT_EQ(shownItems(2), 3u);
    EXPECT_EQ(button(2, 0)->GetSize().x, 198);
}

TEST_F(WindowSelectorTest, GroupsOutliveTheSelectorSafely) {
    // A shared pointer of the test's own keeps the group alive after the selector, which holds the
    // others, is destroyed.
    const auto kept = selector->getGroups().front();
    frame->Destroy();
    yieldFor(10);
    // The window tree has deleted the button, so the item must report null and not the old
    // address; removeLastItem then has no button to destroy.
    EXPECT_EQ(kept->getItems().front()->getButton(), nullptr);
    kept->removeLastItem();
    frame = new wxFrame(nullptr, wxID_ANY, "next");  // for TearDown
}

// The main frame's pane of 110 pixels was chosen for a narrower font than
// GTK's: the pane widens to its widest text, also for an item added later,
// up to a limit beyond which a text is shortened instead.
TEST(WindowSelectorWidth, ThePaneShowsEveryTextWhole) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "selector", wxPoint(0, 0), wxSize(900, 500));
    auto* splitter = new wxSplitterWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxSP_3D | wxSP_BORDER | wxCLIP_CHILDREN);
    // Low enough not to interfere: the width found below has to come from the texts, not from the
    // splitter's own minimum.
    splitter->SetMinimumPaneSize(26);
    auto* selector = new WindowSelector(splitter, "windowSelector");
    const std::vector<std::pair<const wchar_t*, std::vector<const wchar_t*>>> groups = {
        {L"Заказ", {L"Реквизиты", L"Состав"}},
        {L"Справочники", {L"Материалы и фурнитура", L"Подстановки", L"Листовые материалы"}},
        {L"Отчеты", {L"Сводка заказа"}}};
    int id = 32771;
    for (const auto& [header, labels] : groups) {
        auto group = std::make_shared<WindowGroup>(selector, header);
        for (const wchar_t* label : labels)
            group->addItem(std::make_shared<WindowItem>(selector, id++, TransparentBitmap(L"ITEMS"), label));
        selector->addGroup(group);
    }
    selector->doLayout();
    // Starts at 110 pixels on purpose; without widening, the longer labels would be cut.
    splitter->SplitVertically(selector, new wxWindow(splitter, wxID_ANY), 110);
    frame->Show();
    testing::settle();

    // Lists the labels whose window is narrower than its best size, that is, too narrow for its
    // text. Items that are not shown are measured too.
    auto cutTexts = [selector] {
        std::vector<wxString> cut;
        for (const auto& group : selector->getGroups()) {
            if (group->getHeader()->GetSize().x < group->getHeader()->GetBestSize().x)
                cut.push_back(group->getHeader()->GetLabel());
            for (const auto& item : group->getItems())
                if (item->getButton()->GetSize().x < item->getButton()->GetBestSize().x)
                    cut.push_back(item->getButton()->GetLabel());
        }
        return cut;
    };
    EXPECT_EQ(cutTexts(), std::vector<wxString>{});
    // The sash has to move with the selector, or the other pane would cover its right edge.
    EXPECT_GE(splitter->GetSashPosition(), selector->GetSize().x);

    // A task's item, added as the frame does when the order's tasks change.
    auto& order = *selector->getGroups().front();
    order.addItem(std::make_shared<WindowItem>(selector, id++, TransparentBitmap(L"ORDERPATTERN"),
                                               L"ЛДСП Белый глянец 16 мм (2800 x 2070)"));
    selector->doLayout();
    testing::settle();
    EXPECT_EQ(cutTexts(), std::vector<wxString>{});

    // A name longer than any pane should be: shortened, the pane kept narrow.
    order.addItem(std::make_shared<WindowItem>(selector, id++, TransparentBitmap(L"ORDERPATTERN"),
                                               std::wstring(120, L'Ж')));
    selector->doLayout();
    testing::settle();
    // The limit is in device-independent pixels, so it is scaled to the display before it is
    // compared.
    EXPECT_LE(selector->GetSize().x, selector->FromDIP(WindowSelector::maxTextWidth));
    // Only the 120-letter name may be cut: the item added before it must still show whole at the
    // limited width.
    EXPECT_EQ(cutTexts(), std::vector<wxString>{std::wstring(120, L'Ж')});
    frame->Destroy();
    testing::yieldFor(10);
}

TEST_F(WindowSelectorTest, ScreenshotSelectorWithThreeGroupsAndASunkenItem) {
    if (!testing::screenshotsRequested()) GTEST_SKIP() << "QZ_SCREENSHOT_DIR is not set";
    // At 360 high, 288 pixels are left under the headers for the 279 the three groups want.
    frame->SetClientSize(250, 360);  // room for every item and label
    selector->selectItem(33034);
    testing::saveScreenshot(frame, "selector_three_groups_sunken_item");
}

}  // namespace
}  // namespace qz::wx
