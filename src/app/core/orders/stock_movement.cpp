/*
 * Moves sheets in and out of the stored stock and keeps the copies in memory in step. Locking
 * comes first: it finds the stock rows behind the used batches and the offcuts, locks them in key
 * order and notes their stored quantities. The movement then works from those noted quantities, so
 * it can only touch rows locked before. Nothing is committed or rolled back here; that is left to
 * the caller, and the quantities first replaced in memory are remembered so that they can be
 * restored.
 */
#include "app/core/orders/stock_movement.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <memory>
#include <stdexcept>

#include "app/core/database/application_data.h"
#include "cutting/cutting_classes.h"
#include "odbc/recordset.h"
#include "odbc/statement.h"
#include "odbc_persistence/dialect.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/output_serializer.h"
#include "tools/errors.h"

namespace qz::Tavrin {
namespace {

// Keys asked for in one locking query: well inside every driver's limit of
// parameters, few round trips for the offcuts of a large order.
constexpr std::size_t keysPerLock = 500;

std::shared_ptr<odbc::LongDataHolder> integerHolder(const std::wstring& name, std::int32_t value = 0) {
    auto holder = std::make_shared<odbc::LongDataHolder>(name, domains::IntegerDomain(name, INT32_MIN, INT32_MAX));
    holder->setValue(value);
    return holder;
}

[[noreturn]] void stockRowDeleted() {
    QZ_THROW(std::logic_error, L"Остаток листа, используемый заказом, был удален");
}

}  // namespace

// Returns the key of the SheetBatchScheme row holding the stock of the batch's sheet scheme, not
// the key of the SheetBalance record. When several stock records share the scheme, the one with
// the lowest id is taken. The answer is kept under the scheme's address, so locking and moving
// agree on the row and the query runs once per scheme; the schemes must stay alive meanwhile.
std::int32_t StockMovement::stockRowOf(const cutting::SheetBatchScheme& batch) {
    const cutting::SheetScheme* scheme = batch.sheetScheme.get();
    const auto known = rowOfScheme_.find(scheme);
    if (known != rowOfScheme_.end()) return known->second;
    odbc::Recordset stock(L"SheetBalance", data_.getDataConnection());
    auto schemeKey = integerHolder(L"sheetSchemeId", scheme ? scheme->peekId() : 0);
    auto batchKey = integerHolder(L"batchId");
    stock.addParameter(schemeKey);
    stock.addColumn(std::make_shared<odbc::Column>(batchKey, true, false));
    stock.executeQuery(
        L"SELECT SheetBalance.sheetBatchId AS batchId FROM SheetBatchScheme, SheetBalance "
        L"WHERE SheetBatchScheme.sheetSchemeId = ?sheetSchemeId? "
        L"AND SheetBalance.sheetBatchId = SheetBatchScheme.id ORDER BY SheetBalance.id");
    const bool found = stock.fetch();
    const std::int32_t key = batchKey->getValue();
    stock.closeCursor();
    // The holder starts at 0, so a row without a usable batch key is treated like no row.
    if (!found || key == 0) stockRowDeleted();
    return rowOfScheme_[scheme] = key;
}

// Locks the rows of the given keys and notes their quantities in stored_. The keys must come
// sorted and without duplicates, so that desktops locking overlapping sets take them in the same
// order. 1200 keys go in three rounds of 500, 500 and 200; an empty list runs no query.
void StockMovement::lockRows(const std::vector<std::int32_t>& keys) {
    const std::wstring lockClause =
        odbc_persistence::Dialect::of(data_.getDataConnection()).rowLockClause();
    for (std::size_t first = 0; first < keys.size(); first += keysPerLock) {
        const std::size_t count = std::min(keysPerLock, keys.size() - first);
        std::vector<std::shared_ptr<odbc::LongDataHolder>> parameters;
        std::wstring list;
        for (std::size_t i = 0; i < count; ++i) {
            const std::wstring name = L"k" + std::to_wstring(i);
            parameters.push_back(integerHolder(name, keys[first + i]));
            // Each key gets a named parameter; three keys give "?k0?, ?k1?, ?k2?".
            list += (i ? L", ?" : L"?") + name + L"?";
        }
        // The stock records first, as a catalogue dialog's save locks its
        // record before the quantity: the two never wait for each other in a circle.
        {
            odbc::Recordset records(L"SheetBalance", data_.getDataConnection());
            records.addColumn(std::make_shared<odbc::Column>(integerHolder(L"id"), false, true));
            for (const auto& parameter : parameters) records.addParameter(parameter);
            records.executeQuery(L"SELECT id FROM SheetBalance WHERE sheetBatchId IN (" + list + L") ORDER BY id" +
                                 lockClause);
            // The rows are fetched for their locks alone; their values are not used.
            while (records.fetch()) {
            }
            records.closeCursor();
        }
        odbc::Recordset rows(L"SheetBatchScheme", data_.getDataConnection());
        auto key = integerHolder(L"id");
        auto quantity = integerHolder(L"quantity");
        rows.addColumn(std::make_shared<odbc::Column>(key, false, true));
        rows.addColumn(std::make_shared<odbc::Column>(quantity, true, false));
        for (const auto& parameter : parameters) rows.addParameter(parameter);
        rows.executeQuery(L"SELECT id, quantity FROM SheetBatchScheme WHERE id IN (" + list + L") ORDER BY id" +
                          lockClause);
        while (rows.fetch()) stored_[key->getValue()] = quantity->getValue();
        rows.closeCursor();
    }
    // An IN list silently leaves out keys without a row, so a row deleted meanwhile shows only as
    // a key missing from stored_.
    for (const std::int32_t wanted : keys)
        if (!stored_.count(wanted)) stockRowDeleted();
}

// Changes the live object of that key, if there is one; a row nobody has loaded needs no copy
// corrected.
void StockMovement::setInMemory(std::int32_t key, std::int32_t quantity) {
    const auto& typeName = cutting::SheetBatchSchemeClass::instance().getTypeName();
    const auto& registry = data_.getValueRegistry();
    if (!registry->contains(typeName, key)) return;
    setCopy(std::static_pointer_cast<cutting::SheetBatchScheme>(registry->find(typeName, key)), quantity);
}

void StockMovement::setCopy(const std::shared_ptr<cutting::SheetBatchScheme>& copy, std::int32_t quantity) {
    // Only a copy that changes is held: the save that follows deletes the
    // offcuts an order takes back, which no one else may hold then.
    if (!copy || copy->quantity == quantity) return;
    // Must come before the assignment, or the new quantity would be remembered as the one to
    // restore.
    kept_.remember(copy);
    copy->quantity = quantity;
}

// Has to run before move(), in the same transaction, because the locks last no longer than that.
// Afterwards the copies in memory carry the stored quantities, even where another order has taken
// sheets since they were read.
void StockMovement::lock(const pvn::SheetBatches& used, const std::vector<pvn::OffcutSheetBalance>& offcuts) {
    std::vector<std::int32_t> keys;
    for (const auto& batch : used) keys.push_back(stockRowOf(*batch));
    const auto storedBatch = [](const pvn::OffcutSheetBalance& offcut) {
        const auto& stock = offcut.sheetBalance;
        // An offcut whose batch has no key yet has no row to lock, so it is passed over.
        return stock && stock->sheetBatch && stock->sheetBatch->peekId() != 0 ? stock->sheetBatch.get() : nullptr;
    };
    for (const auto& offcut : offcuts)
        if (const auto* batch = storedBatch(offcut)) keys.push_back(batch->peekId());
    // Keys 7, 3, 7 become 3, 7: two batches of one scheme, or an offcut the order also uses, name
    // the same row twice.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    lockRows(keys);
    for (const auto& [key, quantity] : stored_) setInMemory(key, quantity);
    // The order's own records, should the registry know other copies.
    for (const auto& offcut : offcuts) {
        if (!storedBatch(offcut)) continue;
        const auto& batch = offcut.sheetBalance->sheetBatch;
        setCopy(batch, stored_.at(batch->peekId()));
    }
}

// Adds direction × quantity to each stock row. All rows are checked before the first is written,
// so a refusal for lack of stock leaves both the table and the copies in memory untouched by this
// call.
void StockMovement::move(const pvn::SheetBatches& used, std::int32_t direction) {
    if (direction == 0) return;
    // Summed wide: a huge stock row must be refused, not wrap around.
    std::map<std::int32_t, std::int64_t> moved;
    // Batches are added up per row, since each could pass alone: with 4 sheets stored and
    // direction -1, batches of 3 and 2 give -5, and the result of -1 is refused.
    for (const auto& batch : used) moved[stockRowOf(*batch)] += std::int64_t{direction} * batch->quantity;
    for (const auto& [key, difference] : moved) {
        // at() throws for a row that lock() has not noted, rather than starting from an invented
        // zero.
        const std::int64_t after = stored_.at(key) + difference;
        if (after < 0)
            QZ_THROW(std::logic_error,
                     L"TavrinApplication::changeSheetBalance(): Недостаточный остаток материала");
        if (after > std::numeric_limits<std::int32_t>::max())
            QZ_THROW(std::logic_error,
                     L"TavrinApplication::changeSheetBalance(): Остаток материала превысил допустимое количество");
    }
    odbc::Statement update(data_.getDataConnection());
    auto difference = integerHolder(L"difference");
    auto key = integerHolder(L"id");
    auto before = integerHolder(L"before");
    for (const auto& holder : {difference, key, before}) update.addParameter(holder);
    // The stored quantity is the one locked: the condition holds unless the
    // database let another writer past the lock, and then nothing is lost.
    update.setText(L"UPDATE SheetBatchScheme SET quantity = quantity + ?difference? "
                   L"WHERE id = ?id? AND quantity = ?before?");
    // A stock record's dialog opened before the movement must not write
    // its older quantity back: the record's change count tells it.
    odbc::Statement recount(data_.getDataConnection());
    auto count = integerHolder(odbc_persistence::changeCountColumn);
    auto batch = integerHolder(L"sheetBatchId");
    recount.addParameter(count);
    recount.addParameter(batch);
    recount.setText(std::wstring(L"UPDATE SheetBalance SET ") + odbc_persistence::changeCountColumn + L" = ?" +
                    odbc_persistence::changeCountColumn + L"? WHERE sheetBatchId = ?sheetBatchId?");
    for (const auto& [row, change] : moved) {
        // A row whose batches cancel out is not written, and its change count stays as it is.
        if (change == 0) continue;
        difference->setValue(static_cast<std::int32_t>(change));
        key->setValue(row);
        before->setValue(stored_.at(row));
        update.execute(false);
        // No changed row means the quantity is no longer the locked one; the error leaves the
        // caller to roll back the rows already written.
        if (update.getChangedRowCount() != 1)
            QZ_THROW(std::runtime_error, L"Остаток листа [%1%] изменен другим соединением", row);
        count->setValue(odbc_persistence::newChangeCount());
        batch->setValue(row);
        recount.execute(false);
        // Kept up to date so that a further move() in the same transaction compares and adds from
        // the new quantity.
        stored_[row] = static_cast<std::int32_t>(stored_.at(row) + change);
        setInMemory(row, stored_.at(row));
    }
}

}  // namespace qz::Tavrin
