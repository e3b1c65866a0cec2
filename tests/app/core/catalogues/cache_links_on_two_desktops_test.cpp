// The cached whole sheet of a format is made in memory, not by anybody's
// edit: a save writes only what its desktop changed, so an order's save
// that changed nothing of its offcut records neither writes, locks nor
// renews them, a stock dialog's OK does not clear the stored link, and a
// link kept over a resized format is no sheet of the new size.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/core/orders/other_desktop.h"
#include "app/core/orders/order_operations_fixture.h"
#include "cutting/cutting_classes.h"
#include "cutting/pattern.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin::testing {
namespace {

using StockRecords = StoredRecords<pvn::SheetBalanceClass>;

// The statements of the log that write a row of the stock tables, or read
// one locked before writing it (that read names the table's key column; the
// lock every save takes on its offcuts' quantities is another statement).
std::vector<std::wstring> stockRowsWrittenOrLocked(const LogWatch& log) {
    const wchar_t* const tables[] = {L"SheetScheme", L"SheetBatchScheme", L"SheetBalance", L"Sheet"};
    const auto has = [](const std::wstring& line, const std::wstring& part) { return line.find(part) != std::wstring::npos; };
    std::vector<std::wstring> found;
    for (const std::wstring& line : log.statementLines())
        for (const std::wstring table : tables) {
            const bool writes = has(line, L"INSERT INTO " + table + L" ") || has(line, L"UPDATE " + table + L" ") ||
                                has(line, L"DELETE FROM " + table + L" ");
            const bool locks = has(line, L"FOR UPDATE") && has(line, table + L".id IN");
            if (writes || locks) found.push_back(line);
        }
    return found;
}

template <class Backend>
class CacheLinksOnTwoDesktopsTest : public OrderOperationsTest<Backend> {
protected:
    // The order of OrderOperationsTest, put into production on desktop A:
    // its offcut records are stored and owned by it.
    void SetUp() override {
        OrderOperationsTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        this->prepare(16, 3);
        order = this->app->getCurrentOrder()->getId();
        ASSERT_NO_THROW(this->operations->changeOrderState(pvn::inProduction));
        const auto& offcuts = this->app->getCurrentOrder()->offcutSheets;
        ASSERT_FALSE(offcuts.empty());
        offcutKey = offcuts.front().sheetBalance->getId();
        offcutFormatKey = offcuts.front().sheetBalance->sheetBatch->sheetScheme->getId();
    }

    // The stored row of the format links a whole sheet that the order does
    // not hold, as a row written while another cut held it does.
    void linkStoredWholeSheet(std::int32_t formatKey) {
        auto whole = std::make_shared<cutting::Sheet>(false, false, L"", 1.0, 0.5);
        this->template save<cutting::SheetClass>(whole);
        wholeSheetKey = whole->getId();
        this->run(L"UPDATE SheetScheme SET sheetId = " + std::to_wstring(wholeSheetKey) + L" WHERE id = " +
                  std::to_wstring(formatKey));
    }

    void onDesktopB(const std::function<void(ApplicationData&)>& work) { runOnOtherDesktop(this->folderText(), work); }

    std::wstring stored(const std::wstring& query) { return this->column(query)[0]; }
    std::wstring storedSheetLink(std::int32_t formatKey) {
        return stored(L"SELECT sheetId FROM SheetScheme WHERE id = " + std::to_wstring(formatKey));
    }
    std::wstring offcutChangeCount() {
        return stored(L"SELECT changeCount FROM SheetBalance WHERE id = " + std::to_wstring(offcutKey));
    }

    std::int32_t order = 0;
    std::int32_t offcutKey = 0;
    std::int32_t offcutFormatKey = 0;
    std::int32_t wholeSheetKey = 0;
};

TYPED_TEST_SUITE(CacheLinksOnTwoDesktopsTest, Backends, BackendNames);

// A read an offcut record of the order in its dialog; B opened the order
// and saved only its customer: A's OK is not refused, and neither save
// changed the format's stored link.
TYPED_TEST(CacheLinksOnTwoDesktopsTest, AnOffcutDialogOpenedBeforeAnotherDesktopsOrderSaveIsNotRefused) {
    this->linkStoredWholeSheet(this->offcutFormatKey);
    const std::wstring link = std::to_wstring(this->wholeSheetKey);
    StockRecords records(CatalogueDatabase{this->app->getDataConnection(), this->app->getValueRegistry()});
    const auto record = records.load(this->offcutKey);
    const std::wstring countBefore = this->offcutChangeCount();

    this->onDesktopB([order = this->order](ApplicationData& data) {
        OrderOperations operations(data);
        operations.openOrder(order);
        data.getCurrentOrder()->customer = L"Петров";
        operations.saveOrder();
    });
    EXPECT_EQ(this->stored(L"SELECT customer FROM Orders WHERE id = " + std::to_wstring(this->order)), L"Петров");
    EXPECT_EQ(this->offcutChangeCount(), countBefore);
    EXPECT_EQ(this->storedSheetLink(this->offcutFormatKey), link);

    asStock(record)->sheetBatch->sheetScheme->label = L"ДО-A";
    ASSERT_NO_THROW(records.save(record));
    EXPECT_EQ(this->stored(L"SELECT label FROM SheetScheme WHERE id = " + std::to_wstring(this->offcutFormatKey)),
              L"ДО-A");
    EXPECT_EQ(this->storedSheetLink(this->offcutFormatKey), link);
}

// An order's save that changed nothing of its offcut records, whatever its
// memory holds of their formats' whole sheets, writes no stock row, locks
// none and leaves the records' change counts.
TYPED_TEST(CacheLinksOnTwoDesktopsTest, AnOrderSaveThatChangedNoOffcutNeitherWritesNorLocksIt) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<cutting::Sheet>()> beforeSave;  // what memory then holds
    };
    const Case cases[] = {
        {"the order read anew while the stored row links a whole sheet it does not hold",
         [this]() -> std::shared_ptr<cutting::Sheet> {
             this->operations->newOrder();
             this->operations->openOrder(this->order);
             return nullptr;
         }},
        {"a whole sheet made in memory, as a cut on the offcut makes it",
         [this] {
             return this->app->getCurrentOrder()->offcutSheets.front().sheetBalance->sheetBatch->sheetScheme->sheet();
         }},
    };
    this->linkStoredWholeSheet(this->offcutFormatKey);
    const std::wstring link = std::to_wstring(this->wholeSheetKey);
    int customer = 0;
    for (const Case& step : cases) {
        SCOPED_TRACE(step.what);
        const auto held = step.beforeSave();
        const std::wstring countBefore = this->offcutChangeCount();
        const std::wstring sheetsBefore = this->stored(L"SELECT COUNT(*) FROM Sheet");
        LogWatch log;
        this->app->getCurrentOrder()->customer = L"Клиент " + std::to_wstring(++customer);
        ASSERT_NO_THROW(this->operations->saveOrder());
        const auto touched = stockRowsWrittenOrLocked(log);
        EXPECT_TRUE(touched.empty()) << tools::toNarrow(touched.front());
        EXPECT_EQ(this->offcutChangeCount(), countBefore);
        EXPECT_EQ(this->storedSheetLink(this->offcutFormatKey), link);
        EXPECT_EQ(this->stored(L"SELECT COUNT(*) FROM Sheet"), sheetsBefore);
    }
}

// The stock format's stored row links the whole sheet the order's patterns
// hold; its dialog resizes the format and keeps the link: the order read
// again cuts on the new size, not on the sheet the link leads to.
TYPED_TEST(CacheLinksOnTwoDesktopsTest, AFormatResizedInItsDialogCutsOnItsNewSize) {
    const std::int32_t formatKey = this->format->getId();
    const std::wstring held =
        std::to_wstring(this->app->getCurrentOrder()->tasks.at(this->board)->patterns.at(0).pattern->sheet->getId());
    this->run(L"UPDATE SheetScheme SET sheetId = " + held + L" WHERE id = " + std::to_wstring(formatKey));
    {
        StockRecords records(CatalogueDatabase{this->app->getDataConnection(), this->app->getValueRegistry()});
        const auto record = records.load(this->stock->getId());
        asStock(record)->sheetBatch->sheetScheme->setWidth(2.1);
        ASSERT_NO_THROW(records.save(record));
    }
    EXPECT_EQ(this->storedSheetLink(formatKey), held);
    this->format.reset();
    this->stock.reset();

    this->operations->newOrder();
    ASSERT_NO_THROW(this->operations->openOrder(this->order));
    std::shared_ptr<cutting::Pattern> pattern;
    for (const auto& [material, task] : this->app->getCurrentOrder()->tasks)
        if (!task->patterns.empty()) pattern = task->patterns.front().pattern;
    ASSERT_TRUE(pattern);
    // The pattern cut before keeps its sheet; a new cut takes the format's size.
    EXPECT_EQ(std::to_wstring(pattern->sheet->getId()), held);
    EXPECT_DOUBLE_EQ(pattern->sheet->width, 2.0);
    EXPECT_DOUBLE_EQ(pattern->sheetScheme->getWidth(), 2.1);
    EXPECT_DOUBLE_EQ(pattern->sheetScheme->sheet()->width, 2.1);
    EXPECT_DOUBLE_EQ(cutting::Pattern(pattern->sheetScheme).sheet->width, 2.1);
}

}  // namespace
}  // namespace qz::Tavrin::testing
