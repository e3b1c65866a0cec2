// The sheet stock dialog of «Листы» on a desktop that holds the record in
// memory (its order reaches the sheet), while another desktop, a process of
// its own, works on the same database: opened from its row (a click, then
// Enter), the dialog shows the stored record; its OK, pressed with Enter,
// never writes back what the other desktop moved or renamed since it opened;
// behind the other desktop's lock it stays open with what was typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <wx/uiaction.h>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/core/catalogues/row_holder.h"
#include "app/core/orders/desktop_process.h"
#include "app/core/orders/order_operations.h"
#include "app/core/orders/other_desktop.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/record_dialog_helpers.h"
#include "app/ui/catalogues/sheet_balance_edit_dialog.h"
#include "app/ui/catalogues/sheet_balance_panel.h"
#include "app/ui/catalogues/sheet_stock_page_fixture.h"
#include "app/ui/orders/order_pages_fixture.h"
#include "app/ui/shell/toolkit_answers.h"
#include "cutting/fixtures.h"
#include "dpm/value_int_control.h"
#include "odbc/concurrent_write.h"
#include "pvn/fixtures.h"
#include "support/screen_probe.h"
#include "support/window_manager.h"
#include "wx/busy_pointer.h"
#include "tools/translation.h"

namespace qz::Tavrin::testing {
namespace {

using namespace std::chrono_literals;
using pvn::SheetBalance;

template <class Backend>
class RecordDialogOnTwoDesktopsTest : public SheetStockPageTest<Backend> {
protected:
    // 16 sheets of L2800 in stock; the order taking 3 of them waits, open
    // on this desktop.
    void SetUp() override {
        SheetStockPageTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        auto format = cutting::testing::format(cutting::testing::machine(0.004), 2.8, 2.07);
        format->label = L"L2800";
        stock = this->storeStock(format, 16);
        const auto board = stock->material;

        auto order = std::make_shared<pvn::Order>();
        order->label = L"PA-2";
        order->parts.emplace_back(cutting::makePartScheme(L"Д", L"Дверь", false, 0.6, 0.4), 6);
        order->parts.back().setMaterial(board);
        order->rebuildTasks();
        const auto part = order->parts.back().partScheme;
        order->tasks.at(board)->patterns.emplace_back(pvn::testing::rowsPattern(format, {{part, 2}}), 3);
        this->shell->data().setCurrentOrder(order);
        ASSERT_TRUE(this->shell->saveOrder());
        orderKey = order->getId();
        this->page()->refreshRows();
    }

    // This desktop gives up a wait for another's lock after about a second
    // (each attempt of a write), not the program's several.
    void beforeFrame() override {
        const std::string limit = std::to_string(lockWaitMs());
        if constexpr (sqlite)
            writeDsnFile(this->scratch, {"Driver=SQLite3", "Database=" + this->backend.databaseFile.string(),
                                         "FKSupport=1", "Timeout=" + limit});
        this->shell->data().serverWaitLimits.lockWaitMs = lockWaitMs();
        this->shell->data().reopenConnections();
    }
    virtual int lockWaitMs() const { return 1000; }

    // Another desktop holding the sheet's batch row in its write.
    std::unique_ptr<RowHolder> holdBatchRow() {
        return std::make_unique<RowHolder>(this->scratch / "hold", this->folderText(), sqlite, L"SheetBatchScheme",
                                           stock->sheetBatch->getId());
    }
    // Остаток 12 and code L1830E typed into the dialog's boxes, the code box last.
    static void typeQuantityAndCode(SheetBalanceEditDialog& dialog) {
        auto* code = windowsOf<dpm::TextValueControl>(&dialog).at(0);
        auto* quantity = windowsOf<dpm::IntControl>(&dialog).at(0);
        wx::testing::focusAndYield(quantity);
        quantity->SetSelection(-1, -1);
        wx::testing::typeText("12");
        wx::testing::focusAndYield(code);
        code->SelectAll();
        wx::testing::typeText("L1830E");
    }
    static constexpr bool sqlite = std::is_same_v<Backend, SqliteBackend>;

    // The other desktop opens the database, does its work and ends.
    void onOtherDesktop(const std::function<void(ApplicationData&)>& work) {
        runOnOtherDesktop(this->folderText(), work);
    }

    std::shared_ptr<SheetBalance> storedStock() { return SheetStockPageTest<Backend>::storedStock(stock->getId()); }

    // The text of the row of that code under the column of that title.
    std::optional<std::wstring> shown(const std::wstring& code, const wxString& title) const {
        dpm::DataGrid* grid = this->page()->getGrid();
        for (int col = 0; col < grid->GetNumberCols(); ++col) {
            if (grid->GetColLabelValue(col) != title) continue;
            const auto codes = columnTexts(grid, 0);
            for (std::size_t row = 0; row < codes.size(); ++row)
                if (codes[row] == code) return columnTexts(grid, col)[row];
        }
        return std::nullopt;
    }

    std::shared_ptr<SheetBalance> stock;
    std::int32_t orderKey = 0;
};

TYPED_TEST_SUITE(RecordDialogOnTwoDesktopsTest, Backends, BackendNames);

// The dialog open on this desktop while the other one puts the order in
// production and takes it back: OK, with nothing changed or a new code
// typed, writes nothing; the box says so and the row shows the stored
// quantity, which the next dialog shows too.
TYPED_TEST(RecordDialogOnTwoDesktopsTest, OkAfterAnotherDesktopsStockMovementDoesNotBringTheSheetsBack) {
    const struct Step {
        const char* what;
        std::int32_t stateElsewhere;
        const char* typedCode;  // nothing typed when empty
        int shownBefore;
        int storedAfter;
    } steps[] = {{"in production elsewhere, nothing changed", pvn::inProduction, "", 16, 13},
                 {"back to waiting elsewhere, the code changed", pvn::waiting, "L2800A", 13, 16}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ToolkitQuestions sink;
        int shownQuantity = -1;
        const std::int32_t order = this->orderKey;
        const DialogAnswer<SheetBalanceEditDialog> ok([&](SheetBalanceEditDialog& dialog) {
            shownQuantity = windowsOf<dpm::IntControl>(&dialog).at(0)->GetValue();
            this->onOtherDesktop([order, state = step.stateElsewhere](ApplicationData& data) {
                OrderOperations operations(data);
                operations.openOrder(order);
                operations.changeOrderState(state);
            });
            auto* code = windowsOf<dpm::TextValueControl>(&dialog).at(0);
            wx::testing::focusAndYield(code);
            if (*step.typedCode) {
                code->SelectAll();
                wx::testing::typeText(step.typedCode);
            }
            wx::testing::pressKey(WXK_RETURN);
        });
        this->openRow(L"L2800");
        ASSERT_EQ(ok.answered, 1);
        EXPECT_EQ(shownQuantity, step.shownBefore);
        EXPECT_EQ(sink.boxes, std::vector<std::wstring>{recordChangedElsewhereText});
        const auto stored = this->storedStock();
        EXPECT_EQ(stored->sheetBatch->quantity, step.storedAfter);
        EXPECT_EQ(stored->sheetBatch->sheetScheme->label, L"L2800");
        EXPECT_EQ(this->shown(L"L2800", wxString(L"Остаток")), std::to_wstring(step.storedAfter));
    }
    // Opened again: the stored quantity.
    int shownQuantity = -1;
    const DialogAnswer<SheetBalanceEditDialog> cancel([&](SheetBalanceEditDialog& dialog) {
        shownQuantity = windowsOf<dpm::IntControl>(&dialog).at(0)->GetValue();
        wxUIActionSimulator().Char(WXK_ESCAPE);  // "Отмена"
    });
    this->openRow(L"L2800");
    EXPECT_EQ(cancel.answered, 1);
    EXPECT_EQ(shownQuantity, 16);
}

// The other desktop renames the sheet and changes its length after this one
// read it: the dialog opened afterwards shows the stored code and length, and
// OK with nothing touched keeps them, without a box.
TYPED_TEST(RecordDialogOnTwoDesktopsTest, ADialogOpenedAfterAnotherDesktopsRenameShowsTheStoredRecordAndKeepsIt) {
    const std::int32_t key = this->stock->getId();
    this->onOtherDesktop([key](ApplicationData& data) {
        StoredRecords<pvn::SheetBalanceClass> records({data.getDataConnection(), data.getValueRegistry()});
        const auto record = records.load(key);
        auto& format = *catalogue::recordAs<SheetBalance>(record)->sheetBatch->sheetScheme;
        format.label = L"L2800B";
        format.setWidth(2.79);
        records.save(record);
    });
    this->page()->refreshRows();  // as the page opened anew reads them
    ASSERT_TRUE(this->shown(L"L2800B", wxString(L"Код")));
    ToolkitQuestions sink;
    std::wstring shownCode;
    std::wstring shownLength;
    const DialogAnswer<SheetBalanceEditDialog> ok([&](SheetBalanceEditDialog& dialog) {
        auto* code = windowsOf<dpm::TextValueControl>(&dialog).at(0);
        shownCode = code->GetValue().ToStdWstring();
        shownLength = windowsOf<dpm::DoubleControl>(&dialog).at(0)->GetValue().ToStdWstring();
        wx::testing::focusAndYield(code);
        wx::testing::pressKey(WXK_RETURN);
    });
    this->openRow(L"L2800B");
    ASSERT_EQ(ok.answered, 1);
    EXPECT_EQ(shownCode, L"L2800B");
    // The length as the page's row shows it.
    EXPECT_EQ(std::optional<std::wstring>(shownLength), this->shown(L"L2800B", wxString(L"Длина")));
    EXPECT_TRUE(sink.boxes.empty()) << tools::toNarrow(sink.boxes[0]);
    const auto stored = this->storedStock();
    EXPECT_EQ(stored->sheetBatch->sheetScheme->label, L"L2800B");
    EXPECT_NEAR(stored->sheetBatch->sheetScheme->getWidth(), 2.79, 1e-9);
    EXPECT_EQ(stored->sheetBatch->quantity, 16);
}

// Another desktop holds the sheet's batch row in its write while this one
// types code L1830E and Остаток 12 and presses Enter: after the box saying
// that the data is being changed elsewhere, the dialog is still open with
// what was typed and nothing is stored; Enter once the other desktop let go
// stores it and ends the dialog.
TYPED_TEST(RecordDialogOnTwoDesktopsTest, OkBehindAnotherDesktopsLockKeepsTheDialogOpenForTheNextOk) {
    ToolkitQuestions sink;
    std::unique_ptr<RowHolder> holder;
    bool openAfterBox = false;
    wxString codeAfterBox;
    int quantityAfterBox = -1;
    int storedAfterBox = -1;
    const DialogAnswer<SheetBalanceEditDialog> ok([&](SheetBalanceEditDialog& dialog) {
        auto* code = windowsOf<dpm::TextValueControl>(&dialog).at(0);
        auto* quantity = windowsOf<dpm::IntControl>(&dialog).at(0);
        holder = this->holdBatchRow();
        this->typeQuantityAndCode(dialog);
        wx::testing::pressKey(WXK_RETURN);
        ASSERT_TRUE(wx::testing::waitUntil([&] { return !sink.boxes.empty(); }));
        wx::testing::settle();
        openAfterBox = dialog.IsShown() && dialog.IsModal();
        codeAfterBox = code->GetValue();
        quantityAfterBox = quantity->GetValue();
        storedAfterBox = this->storedStock()->sheetBatch->quantity;
        holder.reset();
        wx::testing::focusAndYield(code);
        wx::testing::pressKey(WXK_RETURN);
    });
    this->openRow(L"L2800");
    holder.reset();
    ASSERT_EQ(ok.answered, 1) << (sink.boxes.empty() ? std::string() : tools::toNarrow(sink.boxes[0]));
    EXPECT_EQ(sink.boxes, std::vector<std::wstring>{tools::translate(odbc::concurrentChangeText)});
    EXPECT_TRUE(openAfterBox);
    EXPECT_EQ(codeAfterBox, wxString(L"L1830E"));
    EXPECT_EQ(quantityAfterBox, 12);
    EXPECT_EQ(storedAfterBox, 16);
    EXPECT_EQ(shownModal<SheetBalanceEditDialog>(), nullptr);
    const auto stored = this->storedStock();
    EXPECT_EQ(stored->sheetBatch->quantity, 12);
    EXPECT_EQ(stored->sheetBatch->sheetScheme->label, L"L1830E");
    EXPECT_EQ(this->shown(L"L1830E", wxString(L"Остаток")), std::wstring(L"12"));
}

// While the dialog's OK (Enter, the pointer on its code box, Остаток 12
// typed) waits for the batch row that another desktop holds in its write, the pointer is the busy
// one over the dialog and, moved there by the server as a moved mouse
// moves it, over the frame beside the dialog, which GTK alone leaves the
// arrow. The pointer is read from X on a thread of its own while the
// program handles no event; the wait ends with the concurrent-change box.
// The same desktops, this one waiting a few seconds for a lock: long enough
// for reads of the screen meanwhile, however loaded the machine.
template <class Backend>
class RecordDialogWaitingTest : public RecordDialogOnTwoDesktopsTest<Backend> {
protected:
    int lockWaitMs() const override { return 3000; }
};

TYPED_TEST_SUITE(RecordDialogWaitingTest, Backends, BackendNames);

TYPED_TEST(RecordDialogWaitingTest, WhileOkWaitsBehindAnotherDesktopsLockThePointerIsBusyOverEveryWindow) {
    using wx::testing::CursorLook;
    wx::testing::ScreenProbe probe;
    ASSERT_TRUE(probe.ok());
    const wxRect frameRect = this->frame->GetScreenRect();
    const wxPoint besideDialog(frameRect.x + 40, frameRect.GetBottom() - 60);
    wx::testing::movePointer(besideDialog);
    const CursorLook arrow = probe.cursor();
    CursorLook busy;
    {
        const wx::BusyPointer shown;
        wx::testing::yieldFor(100);
        busy = probe.cursor();
    }
    ASSERT_NE(busy, arrow) << describe(arrow);

    // Whether a box came, read by the reading thread.
    struct FlaggedQuestions : ToolkitQuestions {
        void show(const std::wstring& title, const std::wstring& text, wx::MessageIcon icon) override {
            boxCame = true;
            ToolkitQuestions::show(title, text, icon);
        }
        std::atomic<bool> boxCame{false};
    } sink;
    std::unique_ptr<RowHolder> holder;
    std::optional<CursorLook> onDialog, besideIt;
    bool readInTime = false;
    std::atomic<bool> readerDone{false};
    const DialogAnswer<SheetBalanceEditDialog> ok([&](SheetBalanceEditDialog& dialog) {
        auto* code = windowsOf<dpm::TextValueControl>(&dialog).at(0);
        holder = this->holdBatchRow();
        ASSERT_FALSE(dialog.GetScreenRect().Contains(besideDialog));
        this->typeQuantityAndCode(dialog);
        wx::testing::movePointer(wx::testing::screenCentre(code));
        std::thread reader([&] {
            const auto deadline = std::chrono::steady_clock::now() + 3s;
            CursorLook look;
            while ((look = probe.cursor()) != busy && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(20ms);
            onDialog = look;
            probe.movePointer(besideDialog);
            std::this_thread::sleep_for(100ms);
            besideIt = probe.cursor();
            readInTime = !sink.boxCame;
            readerDone = true;
        });
        // The OK runs from the loop that the wait yields to.
        wx::testing::pressKey(WXK_RETURN);
        EXPECT_TRUE(wx::testing::waitUntil([&] { return readerDone && sink.boxCame; }));
        reader.join();
        holder.reset();
        wx::testing::settle();
        if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    this->openRow(L"L2800");
    holder.reset();
    ASSERT_EQ(ok.answered, 1);
    EXPECT_EQ(sink.boxes, std::vector<std::wstring>{tools::translate(odbc::concurrentChangeText)});
    ASSERT_TRUE(onDialog && besideIt);
    EXPECT_TRUE(readInTime) << "the wait ended before the pointer was read";
    EXPECT_EQ(*onDialog, busy) << "over the dialog";
    EXPECT_EQ(*besideIt, busy) << "over the frame beside the dialog";
    EXPECT_EQ(this->storedStock()->sheetBatch->quantity, 16);
    wx::testing::movePointer(besideDialog);
    EXPECT_TRUE(wx::testing::waitUntil([&] { return probe.cursor() == arrow; })) << describe(probe.cursor());
}

}  // namespace
}  // namespace qz::Tavrin::testing
