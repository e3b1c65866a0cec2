// The state of an open order changed on «Реквизиты» as a user does it,
// under a window manager: the choice holding the focus, a state chosen with
// an arrow key, the question «Заказ будет сохранен. Продолжить?» answered in
// the toolkit's box. The page is then read as the program's loop leaves it
// to a user who neither types nor moves the pointer: the choice, which keeps
// the focus, shows the state the order holds (the one just stored after
// «Да», the one stored before after «Нет» or a refusal), and the selector's
// task item shows the material's name that the change read anew.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>

#include "app/ui/orders/open_order_on_stock_fixture.h"
#include "app/ui/orders/order_parameters_panel.h"
#include "app/ui/shell/selector_clicks.h"
#include "app/ui/shell/toolkit_answers.h"
#include "odbc/statement.h"
#include "support/wx_test.h"
#include "tools/text.h"
#include "wx/question_box.h"

namespace qz::Tavrin::testing {
namespace {

// 3 sheets of L2800 in stock; the order A-1, open and stored waiting, has
// one map of 2 of them. «Реквизиты» is shown.
template <class Backend>
class OrderStateChoiceTest : public OrderParametersOnStockTest<Backend> {
protected:
    OrderStateChoiceTest() : OrderParametersOnStockTest<Backend>(3, 2, L"A-1") {}

    OrderParametersPanel* page() const { return dynamic_cast<OrderParametersPanel*>(this->frame->page()); }
    wxChoice* choice() const { return page()->stateChoice(); }

    // The choice given the keyboard, as a click on it gives it.
    void focusChoice() {
        wx::testing::focusAndYield(choice());
        ASSERT_EQ(wxWindow::FindFocus(), choice());
    }

    // The arrow key pressed, the choice holding the keyboard, and the
    // question answered by `answer`; returns once the action has ended and
    // the loop has then run a while for a user who waits, with nothing of
    // the test's own making the windows show more.
    void pressInChoice(int key, std::function<void(wx::QuestionBox&)> answer) {
        const DialogAnswer<wx::QuestionBox> answering(std::move(answer));
        wxUIActionSimulator().Char(key);
        // The answer is given inside the action's own loop: once it is seen
        // from here, the action has ended.
        ASSERT_TRUE(wx::testing::runWhileUserWaits([&] { return answering.answered > 0; }, 40000));
        wxStopWatch after;
        wx::testing::runWhileUserWaits([&] { return after.Time() >= 300; }, 1000);
    }

    static void answerYes(wx::QuestionBox& box) {
        wx::testing::focusAndYield(box.FindWindow(wxID_YES));
        wxUIActionSimulator().Char(WXK_RETURN);
    }
    static void answerNo(wx::QuestionBox&) { wxUIActionSimulator().Char(WXK_ESCAPE); }

    std::int32_t storedState() { return this->template loadFresh<pvn::OrderClass>(this->orderKey)->getState(); }
    std::int32_t storedSheets() { return this->storedStock()->sheetBatch->quantity; }
};

TYPED_TEST_SUITE(OrderStateChoiceTest, Backends, BackendNames);

// «Да» to production, «Да» back, then «Нет», each with an arrow key in the
// choice given the keyboard once: after each the choice reads the state the
// order holds and stores, and still takes the next key.
TYPED_TEST(OrderStateChoiceTest, TheChoiceShowsTheStateTheAnswerLeftAndKeepsTheKeyboard) {
    const struct Path {
        const char* what;
        int key;
        bool yes;
        std::int32_t state;   // held, stored and shown afterwards
        std::int32_t sheets;  // in stock afterwards
    } paths[] = {
        {"«Да» to «Отдан в производство»", WXK_DOWN, true, pvn::inProduction, 1},
        {"«Да» back to «Ожидает»", WXK_UP, true, pvn::waiting, 3},
        {"«Нет» to «Отдан в производство»", WXK_DOWN, false, pvn::waiting, 3},
    };
    const wxString names[] = {L"Ожидает", L"Отдан в производство", L"Готов"};
    this->focusChoice();
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        ToolkitQuestions sink;
        this->pressInChoice(path.key, path.yes ? TestFixture::answerYes : TestFixture::answerNo);
        EXPECT_EQ(sink.asked, std::vector<std::wstring>{L"Заказ будет сохранен. Продолжить?"});
        EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
        EXPECT_EQ(this->choice()->GetStringSelection(), names[path.state]);
        EXPECT_EQ(this->shell->getCurrentOrder()->getState(), path.state);
        EXPECT_EQ(this->storedState(), path.state);
        EXPECT_EQ(this->storedSheets(), path.sheets);
    }
}

// Another desktop took 2 of the 3 sheets: «Да» is refused with its box, and
// the choice reads «Ожидает» as stored.
TYPED_TEST(OrderStateChoiceTest, ARefusedChangeLeavesTheChoiceOnTheStoredState) {
    const std::int32_t batch = this->stock->sheetBatch->getId();
    this->onOtherDesktop([batch](ApplicationData& data) {
        odbc::Statement take(data.getDataConnection());
        take.setText(L"UPDATE SheetBatchScheme SET quantity = 1 WHERE id = " + std::to_wstring(batch));
        take.execute(true);
        data.getDataConnection().commit();
    });
    ToolkitQuestions sink;
    this->focusChoice();
    this->pressInChoice(WXK_DOWN, TestFixture::answerYes);
    EXPECT_EQ(sink.asked, std::vector<std::wstring>{L"Заказ будет сохранен. Продолжить?"});
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_NE(sink.boxes[0].find(L"Недостаточный остаток материала"), std::wstring::npos)
        << tools::toNarrow(sink.boxes[0]);
    EXPECT_EQ(this->choice()->GetStringSelection(), wxString(L"Ожидает"));
    EXPECT_EQ(this->shell->getCurrentOrder()->getState(), pvn::waiting);
    EXPECT_EQ(this->storedState(), pvn::waiting);
    EXPECT_EQ(this->storedSheets(), 1);
}

// Another desktop renamed the order's material; the change to production
// reads it anew, and the selector's task item shows the new name when the
// change has ended, the pointer unmoved.
TYPED_TEST(OrderStateChoiceTest, AMaterialRenamedElsewhereShowsItsNewNameOnceTheStateChanged) {
    wx::FlatButton* item = selectorButton(this->frame, this->taskItem());
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->GetLabel(), wxString(L"ЛДСП Бук"));
    this->renameBoardElsewhere(L"ЛДСП Бук Пастель");
    ToolkitQuestions sink;
    this->focusChoice();
    this->pressInChoice(WXK_DOWN, TestFixture::answerYes);
    EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
    ASSERT_EQ(this->shell->getCurrentOrder()->getState(), pvn::inProduction);
    // The label follows on the loop's next idle pass, which a busy machine
    // brings late; nothing of the test's own wakes it meanwhile.
    wx::testing::runWhileUserWaits(
        [&] {
            item = selectorButton(this->frame, this->taskItem());
            return item && item->GetLabel() == wxString(L"ЛДСП Бук Пастель");
        },
        10000);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetLabel(), wxString(L"ЛДСП Бук Пастель"));
}

}  // namespace
}  // namespace qz::Tavrin::testing
