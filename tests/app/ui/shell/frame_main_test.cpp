// The main frame under Xvfb: its menus, the enable rules as the toolkit
// applies them, the task items, the pages, and the question before the
// order is replaced or the program ends.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/splitter.h>

#include "app/core/shell/command_rules.h"
#include "app/ui/shell/page_makers.h"
#include "app/ui/shell/shell_fixture.h"
#include "wx/flat_button.h"
#include "wx/window_selector.h"

namespace qz::Tavrin::testing {
namespace {

namespace cmd = commands;

// Leaves order.tasks as it was: a test that needs tasks calls rebuildTasks itself or goes through
// a command that does.
std::shared_ptr<pvn::Material> addPart(pvn::Order& order, const std::wstring& materialName) {
    auto board = pvn::testing::material(materialName);
    order.parts.emplace_back(cutting::makePartScheme(L"Д", L"Дверь", false, 0.6, 0.4), 1);
    order.parts.back().setMaterial(board);
    return board;
}

class FrameTest : public ShellTest {
protected:
    // What the toolkit does before a menu opens: one update-UI event per item.
    void updateMenus() { frame->GetMenuBar()->UpdateMenus(); }
    // Reads the state left by the last UpdateMenus, so after a change to the order or the frame
    // call updateMenus() first, or the old answer comes back.
    bool enabled(int id) { return frame->GetMenuBar()->IsEnabled(id); }

    // The first group holds the two fixed order items, then one item per task, in the order shown.
    std::vector<std::wstring> orderGroupLabels() {
        std::vector<std::wstring> labels;
        for (const auto& item : frame->selector()->getGroups().at(0)->getItems())
            labels.push_back(item->getButton()->GetLabel().ToStdWstring());
        return labels;
    }

    // The event is processed before this returns, so the new page and title can be checked on the
    // next line without an event loop.
    void click(int itemId) {
        wxCommandEvent event(wxEVT_BUTTON, itemId);
        event.SetEventObject(frame->selector());
        frame->selector()->GetEventHandler()->ProcessEvent(event);
    }
    // Goes straight to the frame's handler and so runs a command even when its menu item is
    // disabled.
    void command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(FrameTest, MenusInTheirOrderWithTheirItems) {
    wxMenuBar* bar = frame->GetMenuBar();
    // Stops the test on a wrong count, since the loop below indexes menus 0 to 3.
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    const wchar_t* titles[] = {L"&Заказы", L"&Раскрой", L"&Настройки", L"&Помощь"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    EXPECT_EQ(bar->GetLabel(cmd::newOrder), L"&Новый\tCtrl+N");
    EXPECT_EQ(bar->GetHelpString(cmd::saveOrder), L"Сохранить текущий заказ");
    EXPECT_EQ(bar->GetLabel(cmd::exitProgram), L"&Выход\tAlt+F4");
    EXPECT_EQ(bar->GetLabel(cmd::options), L"&Основные настройки...\tCtrl+T");
    EXPECT_EQ(bar->GetLabel(cmd::helpContents), L"&Помощь...\tF1");
    wxMenuItem* imports = bar->FindItem(cmd::importMenu);
    ASSERT_TRUE(imports && imports->IsSubMenu());
    EXPECT_EQ(imports->GetSubMenu()->GetMenuItemCount(), 4u);
    EXPECT_EQ(frame->GetTitle(), L"Tavrin Pro");
    EXPECT_EQ(frame->GetName(), L"frame");
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 1);
}

// One order is taken through its states in turn, each step building on the one before, so the
// steps cannot be reordered freely.
TEST_F(FrameTest, CommandsFollowTheOrderState) {
    auto order = shell->getCurrentOrder();
    updateMenus();
    EXPECT_TRUE(enabled(cmd::importMenu));
    EXPECT_FALSE(enabled(cmd::cutAllTasks));  // no tasks
    EXPECT_FALSE(enabled(cmd::cutCurrentTask));
    EXPECT_FALSE(enabled(cmd::importClipboard));  // no import supplied
    EXPECT_FALSE(enabled(cmd::openOrder));        // no orders dialog supplied
    {
        auto& makers = frame->makers();
        const auto kept = makers.chooseOrder;
        // It is enough that the function is set: the rule is asked again at each update, and
        // nothing here calls it.
        makers.chooseOrder = [] { return 0; };
        updateMenus();
        EXPECT_TRUE(enabled(cmd::openOrder));
        makers.chooseOrder = kept;
    }

    addPart(*order, L"Дуб");
    order->rebuildTasks();
    // The false result plays no part, as the import is offered but not run.
    shell->imports().fromClipboard = [](pvn::Order&) { return false; };
    updateMenus();
    EXPECT_TRUE(enabled(cmd::cutAllTasks));
    EXPECT_TRUE(enabled(cmd::importClipboard));
    EXPECT_FALSE(enabled(cmd::cutCurrentTask));  // no cut-map page shown

    frame->setRunInProgress(true);
    updateMenus();
    EXPECT_FALSE(enabled(cmd::cutAllTasks));
    // Cleared before the state changes, so that the disabled cut below is due to the state alone.
    frame->setRunInProgress(false);

    // An order in production can still be saved but no longer cut or imported into, even though
    // the clipboard import is still supplied.
    order->setState(pvn::inProduction);
    updateMenus();
    EXPECT_FALSE(enabled(cmd::cutAllTasks));
    EXPECT_FALSE(enabled(cmd::importMenu));
    EXPECT_FALSE(enabled(cmd::importClipboard));
    EXPECT_TRUE(enabled(cmd::saveOrder));
}

TEST_F(FrameTest, TaskItemsFollowTheOrdersMaterials) {
    auto order = shell->getCurrentOrder();
    updateMenus();
    EXPECT_EQ(orderGroupLabels(), (std::vector<std::wstring>{L"Реквизиты", L"Состав"}));

    addPart(*order, L"Дуб");
    addPart(*order, L"Ясень");
    // A material with an empty name gets an item too, shown as "..." and sorted before the named
    // ones.
    addPart(*order, L"");
    updateMenus();
    EXPECT_EQ(orderGroupLabels(),
              (std::vector<std::wstring>{L"Реквизиты", L"Состав", L"...", L"Дуб", L"Ясень"}));

    // Task ids count from firstTask in the order shown: +0 is "...", +1 is "Дуб", +2 is "Ясень".
    click(cmd::firstTask + 1);
    EXPECT_EQ(frame->GetTitle(), L"Tavrin Pro -  - Карты - [Дуб]");
    EXPECT_EQ(order->tasks.size(), 3u);  // rebuilt before the page is made

    // The new name sorts between "..." and "Дуб", so it lands at index 3, after two fixed items
    // and "...".
    addPart(*order, L"Бук");
    updateMenus();
    EXPECT_EQ(orderGroupLabels().size(), 6u);
    EXPECT_EQ(orderGroupLabels()[3], L"Бук");
    // The shown task item went with the old items: the selector has no current item.
    EXPECT_EQ(frame->selector()->getSelectedButton(), nullptr);

    // Items follow the materials of the parts, so without parts only the two fixed ones remain.
    order->parts.clear();
    updateMenus();
    EXPECT_EQ(orderGroupLabels().size(), 2u);
}

TEST_F(FrameTest, ASelectorItemReplacesThePageAndSetsTheTitle) {
    struct PageCase {
        int item;
        const wchar_t* title;
    };
    const PageCase cases[] = {
        {cmd::tools, L"Tavrin Pro -  - Станки"},
        {cmd::items, L"Tavrin Pro -  - Изделия"},
        {cmd::orderParameters, L"Tavrin Pro -  - Реквизиты и состояние заказа"},
        {cmd::orderContent, L"Tavrin Pro -  - Состав заказа"},
        {cmd::sheets, L"Tavrin Pro -  - Листы"},
        {cmd::sheets, L"Tavrin Pro -  - Листы"},  // again: a new page
    };
    for (const auto& c : cases) {
        // Taken before the click: the weak reference turns null when the window is destroyed,
        // where a plain pointer would dangle.
        wxWeakRef<wxWindow> previous = frame->page();
        click(c.item);
        EXPECT_EQ(frame->GetTitle(), c.title);
        EXPECT_FALSE(previous) << "the previous page is destroyed at once";
        EXPECT_EQ(frame->selector()->getSelectedButton()->GetId(), c.item);
        EXPECT_EQ(frame->splitter()->GetWindow1(), frame->selector());
    }
    // With an empty label the title has two spaces between the dashes; a label fills that place in
    // brackets once the next page is chosen.
    shell->getCurrentOrder()->label = L"A-12";
    click(cmd::tools);
    EXPECT_EQ(frame->GetTitle(), L"Tavrin Pro - [A-12] - Станки");
}

TEST_F(FrameTest, CuttingTheShownTaskWithoutACutMapPageDoesNothing) {
    click(cmd::tools);
    wxWindow* page = frame->page();
    // Sent past the disabled menu item, so the handler itself has to cope with a page that is not
    // a cut map.
    command(cmd::cutCurrentTask);
    EXPECT_EQ(frame->page(), page);
    EXPECT_TRUE(messages.messages.empty());
}

enum class Command { newOrder, exitProgram, closeBox };

// The fields up to saveFails set a case up, the later ones say what must come of it. Where asked
// is false, answerYes has no effect.
struct QuestionCase {
    const char* name;
    Command command;
    bool hasParts;
    bool answerYes;
    bool saveFails;
    bool asked;
    bool goesOn;  // new order made, or frame closed
    bool saved;   // the order's row is in the database
};

// The cases share one frame and one database, so each starts from a new order and an empty message
// list, and stored orders are counted against the number before.
TEST_F(FrameTest, TheOrderIsNotLostWithoutAQuestion) {
    const QuestionCase cases[] = {
        // The failing save first: it drops the table of orders, which a stored order would keep.
        {"new, yes, failing save", Command::newOrder, true, true, true, true, false, false},
        {"new, no parts", Command::newOrder, false, true, false, false, true, false},
        {"new, yes", Command::newOrder, true, true, false, true, true, true},
        {"new, no", Command::newOrder, true, false, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.messages.clear();
        // Called on the shell, which asks nothing, even when the failing save has left an order
        // with parts behind.
        shell->newOrder();
        // Holding the old order keeps its address from being reused, so the comparison of pointers
        // below is reliable.
        auto before = shell->getCurrentOrder();
        if (c.hasParts) before->parts.emplace_back();  // no material: nothing else to store
        if (c.saveFails) run(L"ALTER TABLE Orders RENAME TO OrdersAside");
        const int storedBefore = c.saveFails ? 0 : rows(L"Orders");
        messages.answers = {c.answerYes};
        command(cmd::newOrder);

        // Guards the indexing below. It is a minimum because a failing save adds an error message
        // after the question.
        ASSERT_GE(messages.messages.size(), c.asked ? 1u : 0u);
        if (c.asked) { EXPECT_EQ(messages.messages[0].text, L"Сохранить текущий заказ?"); }
        if (!c.asked) { EXPECT_TRUE(messages.messages.empty()); }
        if (c.saveFails) { EXPECT_EQ(messages.messages.back().title, L"Ошибка"); }
        EXPECT_EQ(shell->getCurrentOrder() != before, c.goesOn);
        if (c.goesOn) { EXPECT_EQ(frame->GetTitle(), L"Tavrin Pro -  - Реквизиты и состояние заказа"); }
        // The table comes back for the cases that follow; rows are compared only where it was
        // never renamed.
        if (c.saveFails) run(L"ALTER TABLE OrdersAside RENAME TO Orders");
        else EXPECT_EQ(rows(L"Orders") > storedBefore, c.saved);
    }
}

// A case here may close the frame, so each runs as a test with its own fixture instead of in a
// loop.
class FrameCloseTest : public FrameTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(FrameCloseTest, ExitAndTheCloseBoxAskLikeNew) {
    const QuestionCase& c = GetParam();
    if (c.hasParts) shell->getCurrentOrder()->parts.emplace_back();
    // Nothing in this test needs the table again, so it is dropped for good and the row check at
    // the end is left out.
    if (c.saveFails) run(L"DROP TABLE Orders");
    messages.answers = {c.answerYes};
    if (c.command == Command::exitProgram) {
        command(cmd::exitProgram);
    } else {
        // Without force the frame may refuse to close, as it must when the save fails.
        frame->Close(false);  // as the window manager's close box does
    }
    // The frame may be gone from here on, so the remaining checks use only the messages and the
    // database.
    EXPECT_EQ(!frameAlive(), c.goesOn);
    ASSERT_EQ(!messages.messages.empty(), c.asked);
    if (c.asked) { EXPECT_EQ(messages.messages[0].title, L"Подтверждение"); }
    if (!c.saveFails) { EXPECT_EQ(rows(L"Orders") > 0, c.saved); }
}

// The names become part of the test names, where only letters, digits and underscores are allowed,
// and each must be unique.
INSTANTIATE_TEST_SUITE_P(
    Questions, FrameCloseTest,
    ::testing::Values(
        QuestionCase{"exit_no_parts", Command::exitProgram, false, true, false, false, true, false},
        QuestionCase{"exit_yes", Command::exitProgram, true, true, false, true, true, true},
        QuestionCase{"exit_no", Command::exitProgram, true, false, false, true, true, false},
        QuestionCase{"exit_failing_save", Command::exitProgram, true, true, true, true, false, false},
        QuestionCase{"close_box_no_parts", Command::closeBox, false, true, false, false, true, false},
        QuestionCase{"close_box_yes", Command::closeBox, true, true, false, true, true, true},
        QuestionCase{"close_box_no", Command::closeBox, true, false, false, true, true, false},
        QuestionCase{"close_box_failing_save", Command::closeBox, true, true, true, true, false,
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qz::Tavrin::testing
