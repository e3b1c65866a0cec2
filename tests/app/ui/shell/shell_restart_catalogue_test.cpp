// The commands of a catalogue page, whose rows hold statements on the
// connections, met by a server restart the program did not see, by the
// user's keys under a window manager: Delete (its question answered with a
// click on "Да") and Insert (its record dialog filled in and ended with
// Enter) work at the first try without a box, on the page made anew around
// the reopening, which shows the same row. With the server still away the
// box says in the program's words only that the connection was lost, and
// the same key once the server is back works at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/weakref.h>

#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/sheet_balance_panel.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/shell/restart_dialogs_fixture.h"
#include "dpm/data_grid.h"
#include "odbc/odbc_error.h"
#include "wx/question_box.h"

namespace qz::Tavrin::testing {
namespace {

class LostConnectionCataloguePageTest : public LostConnectionDialogTest {
protected:
    void SetUp() override {
        LostConnectionDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frame->showPage(cmd::sheets);
        ASSERT_NE(page(), nullptr);
    }

    void addPages(PageMakers& pages) override {
        LostConnectionDialogTest::addPages(pages);
        AppContext& context = *shell;
        pages.pages[cmd::sheets] = [&context](wxWindow* parent) {
            return new SheetBalancePanel(parent, false, context);
        };
    }

    SheetBalancePanel* page() const { return dynamic_cast<SheetBalancePanel*>(frame->page()); }

    // A stock record of the page's root folder, the rows read again.
    std::int32_t storeStock(const std::wstring& code, std::int32_t quantity) {
        auto stock = std::make_shared<pvn::SheetBalance>();
        auto& format = *stock->sheetBatch->sheetScheme;
        format.label = code;
        format.setWidth(2.8);
        format.setHeight(2.07);
        format.rubricId = static_cast<std::int32_t>(page()->getTree()->getRootRubric()->getId());
        stock->sheetBatch->quantity = quantity;
        saveRecord<pvn::SheetBalanceClass>(shell->data(), stock);
        page()->refreshRows();
        return stock->getId();
    }

    std::vector<std::wstring> shownCodes() const { return columnTexts(page()->getGrid(), 0); }

    int storedRows(const std::wstring& condition = L"") {
        auto reader = openConnection();
        const int count = countRows(*reader, L"SheetBalance" + condition);
        reader->commit();
        return count;
    }
    bool stored(std::int32_t key) { return storedRows(L" WHERE id = " + std::to_wstring(key)) == 1; }

    // A key pressed on the page's grid, as the user presses it there.
    void pressOnGrid(int key) {
        wx::testing::focusAndYield(page()->getGrid()->GetGridWindow());
        wx::testing::pressKey(key);
        wx::testing::settle();
        wx::testing::yieldFor(200);  // the second run follows the event
    }

    static void answerYes(wx::QuestionBox& box) { wx::testing::clickWithMouse(box.FindWindow(wxID_YES)); }
};

TEST_F(LostConnectionCataloguePageTest, DeleteAndInsertOnTheSheetsPageFirstAfterAnUnseenRestartWorkAtTheFirstTry) {
    const std::int32_t kept = storeStock(L"L2800", 16);
    const std::int32_t removed = storeStock(L"L0900", 5);
    const std::int32_t after = storeStock(L"L3000", 2);
    page()->selectById(removed);
    ASSERT_EQ(page()->getSelectedId(), removed);
    {
        SCOPED_TRACE("Delete");
        ToolkitQuestions sink;
        const DialogAnswer<wx::QuestionBox> yes(answerYes);
        const wxWeakRef<wxWindow> first = frame->page();
        restart();
        pressOnGrid(WXK_DELETE);
        EXPECT_EQ(yes.answered, 1);
        EXPECT_EQ(sink.asked, std::vector<std::wstring>{L"Удалить остаток?"});
        EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
        EXPECT_FALSE(shell->data().isConnectionLost());
        EXPECT_FALSE(first);  // made anew on the reopened connections
        ASSERT_NE(page(), nullptr);
        EXPECT_FALSE(stored(removed));
        EXPECT_TRUE(stored(kept));
        EXPECT_TRUE(stored(after));
        EXPECT_EQ(shownCodes(), (std::vector<std::wstring>{L"L2800", L"L3000"}));
    }
    {
        SCOPED_TRACE("Insert");
        ToolkitQuestions sink;
        const DialogAnswer<SheetBalanceEditDialog> edit([](SheetBalanceEditDialog& dialog) {
            auto* code = windowsOf<dpm::TextValueControl>(&dialog).at(0);
            wx::testing::focusAndYield(code);
            code->SelectAll();
            wx::testing::typeText("L1200");
            wx::testing::pressKey(WXK_RETURN);
        });
        restart();
        pressOnGrid(WXK_INSERT);
        EXPECT_EQ(edit.answered, 1);  // the dialog shown once
        EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
        EXPECT_FALSE(shell->data().isConnectionLost());
        EXPECT_EQ(storedRows(), 3);
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(shownCodes(), (std::vector<std::wstring>{L"L1200", L"L2800", L"L3000"}));
    }
}

TEST_F(LostConnectionCataloguePageTest, DeleteWithTheServerStillAwaySaysSoInRussianAndWorksOnceItIsBack) {
    const std::int32_t removed = storeStock(L"L0900", 5);
    page()->selectById(removed);
    ToolkitQuestions sink;
    {
        const DialogAnswer<wx::QuestionBox> yes(answerYes);
        halt();
        pressOnGrid(WXK_DELETE);
        EXPECT_EQ(yes.answered, 1);
    }
    ASSERT_EQ(sink.boxes.size(), 1u);
    // The program's words alone: the driver's are in the log.
    EXPECT_EQ(sink.boxes[0], tools::translate(odbc::connectionLostText));
    resume();
    EXPECT_TRUE(stored(removed));
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->getSelectedId(), removed);

    const DialogAnswer<wx::QuestionBox> yes(answerYes);
    pressOnGrid(WXK_DELETE);
    EXPECT_EQ(yes.answered, 1);
    EXPECT_EQ(sink.asked.size(), 2u);  // asked anew: a new action
    EXPECT_EQ(sink.boxes.size(), 1u) << tools::toNarrow(sink.boxes.back());
    EXPECT_FALSE(shell->data().isConnectionLost());
    EXPECT_FALSE(stored(removed));
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(shownCodes().empty());
}

}  // namespace
}  // namespace qz::Tavrin::testing
