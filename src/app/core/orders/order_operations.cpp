#include "app/core/orders/order_operations.h"

#include <chrono>
#include <climits>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/core/database/application_data.h"
#include "app/core/orders/busy_status.h"
#include "app/core/orders/order_snapshot.h"
#include "app/core/orders/reached_records.h"
#include "app/core/orders/stock_movement.h"
#include "meta/pointer_class.h"
#include "odbc/database_work.h"
#include "odbc/odbc_error.h"
#include "odbc/recordset.h"
#include "odbc_persistence/independent_records.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/output_serializer.h"
#include "odbc_persistence/root_row_guard.h"
#include "odbc_persistence/serializer_support.h"
#include "odbc_persistence/user_write.h"
#include "persistence/value_registry.h"
#include "pvn/loaded_order_check.h"
#include "pvn/pvn_classes.h"
#include "pvn/task_optimization.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin {

using odbc_persistence::InputODBCSerializer;
using odbc_persistence::OutputODBCSerializer;
using odbc_persistence::RowSnapshot;

order_changed_elsewhere::order_changed_elsewhere()
    : std::runtime_error(tools::toNarrow(tools::translate(orderChangedElsewhereText))) {}

order_deleted_elsewhere::order_deleted_elsewhere()
    : std::runtime_error(tools::toNarrow(tools::translate(orderDeletedElsewhereText))) {}

order_not_found::order_not_found()
    : std::runtime_error(tools::toNarrow(tools::translate(orderNotFoundText))) {}

namespace {

std::shared_ptr<odbc::LongDataHolder> keyHolder(const std::wstring& name) {
    return std::make_shared<odbc::LongDataHolder>(
        name, domains::IntegerDomain(name, INT32_MIN, INT32_MAX));
}

std::shared_ptr<odbc::StringDataHolder> codeHolder() {
    return std::make_shared<odbc::StringDataHolder>(L"externalLabel", domains::StringDomain{0, 63});
}

// Sheets out of stock when an order leaves waiting, back when it returns.
std::int32_t stockDirection(std::int32_t from, std::int32_t to) {
    if (from == to) return 0;
    if (to == pvn::waiting) return +1;
    if (from == pvn::waiting) return -1;
    return 0;
}

template <class C>
std::shared_ptr<typename C::Type> loadByKey(ApplicationData& data, std::int32_t key) {
    InputODBCSerializer serializer(data.getDataConnection(), data.getValueRegistry(), nullptr);
    std::shared_ptr<typename C::Type> result;
    odbc_persistence::loadValue(meta::SPClass<C>::instance(), serializer, key, &result);
    return result;
}

// Marks the current order as changed elsewhere, so that opening it reads it
// anew, and refuses the action that found it so.
[[noreturn]] void refuseChangedOrder(ApplicationData& data) {
    data.markCurrentOrderChangedElsewhere();
    tools::Logger::instance().log(tools::translate(orderChangedElsewhereText));
    throw order_changed_elsewhere();
}

[[noreturn]] void refuseDeletedOrder(ApplicationData& data) {
    data.markCurrentOrderChangedElsewhere();
    tools::Logger::instance().log(tools::translate(orderDeletedElsewhereText));
    throw order_deleted_elsewhere();
}

// The order's stored row, locked against other writers until the
// transaction ends; the action is refused when the row is not the one last
// read or written here (its change count tells of a change to anything the
// order owns), when it is gone although this desktop read or wrote it, or
// when its state is not the one in memory. None for an order never stored;
// one whose key (drawn before the write, for a snapshot say) another
// desktop's order holds gives it back and takes a new one in the write.
std::optional<RowSnapshot> checkStoredOrder(ApplicationData& data, const std::shared_ptr<pvn::Order>& order) {
    const std::int32_t key = order->peekId();
    if (key == 0) return std::nullopt;
    const auto& record = pvn::OrderClass::instance();
    odbc_persistence::RootRowGuard guard(data.getDataConnection(), record);
    std::optional<RowSnapshot> stored;
    try {
        stored = guard.check(key, data.getKnownOrderRow());
    } catch (const odbc_persistence::row_changed_error&) {
        refuseChangedOrder(data);
    } catch (const odbc_persistence::row_deleted_error&) {
        refuseDeletedOrder(data);
    } catch (const odbc_persistence::key_taken_error& taken) {
        odbc_persistence::giveUpTakenKey(taken, record, order, key, data.getValueRegistry());
        return std::nullopt;
    }
    if (!stored) return stored;
    const auto& state = dynamic_cast<const odbc::LongDataHolder&>(guard.column(L"state"));
    if (state.isNull() || state.getValue() != order->getState()) refuseChangedOrder(data);
    return stored;
}

// Writes the order over the stored row checked before, or as a new order
// without one; gives the row as written, and in written the rows of records
// it reaches, to confirm once committed.
RowSnapshot storeOrder(ApplicationData& data, std::shared_ptr<pvn::Order> order,
                       const std::optional<RowSnapshot>& stored, odbc_persistence::RowBases::Pending& written) {
    OutputODBCSerializer serializer(data.getDataConnection(), data.getValueRegistry(), nullptr);
    if (stored)
        serializer.expectRootRow(*stored);
    else
        serializer.expectNewRoot();
    try {
        odbc_persistence::saveValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, &order);
    } catch (const odbc_persistence::row_changed_error&) {
        refuseChangedOrder(data);
    }
    written = std::move(serializer.getWrittenRows());
    return *serializer.getRootRow();
}

struct LoadedOrder {
    std::shared_ptr<pvn::Order> order;
    std::optional<RowSnapshot> row;
};

// live: the registry the load looks in and adds to; caller: what it reuses
// besides, or none; inPlace: which of those are read anew in place.
LoadedOrder readOrder(ApplicationData& data, std::int32_t key,
                      std::shared_ptr<persistence::WeakControlledValueRegistry> live,
                      std::shared_ptr<persistence::IValueRegistry> caller,
                      InputODBCSerializer::InPlace inPlace = nullptr) {
    InputODBCSerializer serializer(data.getDataConnection(), std::move(live), std::move(caller));
    serializer.refreshInPlace(std::move(inPlace));
    LoadedOrder loaded;
    odbc_persistence::loadValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, key, &loaded.order);
    loaded.row = serializer.getRootRow();
    return loaded;
}

// A write of the order: checked, then written; on any error the database
// is rolled back and undo() puts the memory back. A write that another
// desktop's transaction stopped at the same time (a deadlock, a database
// busy with the other's write) runs once more by itself while its budget of
// lock waits leaves room (odbc_persistence::runUserWrite); only a second
// such failure, or the first one once the budget is spent, is raised, as
// concurrent_change_error. The row as committed becomes the one this
// desktop knows; a commit lost with the connection leaves the row written
// as one that may be stored.
template <class Work, class Undo>
void writeOrderWork(ApplicationData& data, Work work, Undo undo) {
    odbc::Connection& connection = data.getDataConnection();
    odbc_persistence::runUserWrite(connection, [&] {
        std::optional<RowSnapshot> written;
        try {
            odbc::writeToDatabase(connection, [&] { written = work(); });
            data.setCurrentOrderRow(std::move(*written));
        } catch (const odbc::odbc_error& error) {
            undo();
            if (written && error.isConnectionLost()) data.setUnconfirmedOrderRow(std::move(*written));
            throw;
        } catch (...) {
            undo();
            throw;
        }
    });
}

const wchar_t* stateStatus(std::int32_t state) {
    switch (state) {
        case pvn::waiting: return L"Возврат заказа...";
        case pvn::inProduction: return L"Передача заказа в производство...";
        default: return L"Установка готовности заказа...";
    }
}

}  // namespace

OrderOperations::OrderOperations(ApplicationData& data, IBusyStatus* status)
    : data_(data), status_(status) {}

void OrderOperations::saveOrder() {
    ScopedBusyStatus busy(status_, tools::translate(L"Сохранение заказа..."));
    const auto order = data_.getCurrentOrder();
    std::unique_ptr<StockMovement> stock;
    odbc_persistence::RowBases::Pending written;
    writeOrderWork(
        data_,
        [&] {
            const auto stored = checkStoredOrder(data_, order);
            // Other desktops may have taken sheets of the order's offcuts:
            // the save writes their stored quantities, not older copies.
            stock = std::make_unique<StockMovement>(data_);
            stock->lock({}, order->offcutSheets);
            return storeOrder(data_, order, stored, written);
        },
        [&] {
            if (stock) stock->restore();
        });
    written.confirm();
}

void OrderOperations::openOrder(std::int32_t key) {
    ScopedBusyStatus busy(status_, tools::translate(L"Открытие заказа..."));
    // An unsaved order has no key yet and must not draw one here.
    const bool current = data_.getCurrentOrder()->peekId() == key;
    if (current && !data_.isCurrentOrderChangedElsewhere() && isCurrentOrderStoredAsRead()) {
        readReachedRecordsOf(*data_.getCurrentOrder());
        return;
    }
    // The copy on screen (refused, or older than the stored order) is still
    // registered as the order's objects: they are read anew into a registry
    // of their own, which then replaces them. The stock it reaches is read
    // anew in place, whichever order is opened: the stock pages and the cut
    // maps' stock hold it too.
    const auto& registry = data_.getValueRegistry();
    const auto live = current ? std::make_shared<persistence::WeakControlledValueRegistry>() : registry;
    const auto shared = current ? std::make_shared<odbc_persistence::IndependentRecords>(
                                      registry, pvn::OrderClass::instance(), key, isStockClass)
                                : nullptr;
    const auto stockInPlace = [](const std::wstring& typeName, std::int32_t) { return isStockClass(typeName); };
    LoadedOrder loaded;
    try {
        loaded = odbc::readFromDatabase(data_.getDataConnection(),
                                        [&] { return readOrder(data_, key, live, shared, stockInPlace); });
    } catch (const odbc_persistence::row_deleted_error&) {
        // Deleted since the list of orders was read.
        throw order_not_found();
    }
    auto order = pvn::checkedOrder(std::move(loaded.order));
    if (current) registry->replaceWith(*live);
    readReachedRecordsOf(*order);
    data_.setCurrentOrder(std::move(order), std::move(loaded.row));
}

void OrderOperations::readReachedRecordsOf(const pvn::Order& order) {
    // The materials and machines an order shares with what is in memory are
    // read anew when it is opened: its pages follow what is stored.
    odbc::readFromDatabase(data_.getDataConnection(), [&] {
        readReachedRecordsAnew({data_.getDataConnection(), data_.getValueRegistry()}, order,
                               ReachedFormats::readAnew);
    });
}

bool OrderOperations::isCurrentOrderStoredAsRead() {
    const auto& known = data_.getKnownOrderRow().confirmed;
    if (!known) return false;
    const std::int32_t key = data_.getCurrentOrder()->peekId();
    return odbc::readFromDatabase(data_.getDataConnection(), [&] {
        // Read, not locked: nothing is written on what it shows.
        const auto stored =
            odbc_persistence::readStoredRow(data_.getDataConnection(), pvn::OrderClass::instance(), key);
        return stored && *stored == *known;
    });
}

void OrderOperations::newOrder() { data_.setCurrentOrder(std::make_shared<pvn::Order>()); }

void OrderOperations::changeOrderState(std::int32_t newState) {
    QZ_ASSERT(newState == pvn::waiting || newState == pvn::inProduction || newState == pvn::ready);
    ScopedBusyStatus busy(status_, tools::translate(stateStatus(newState)));
    const auto order = data_.getCurrentOrder();
    const std::int32_t direction = stockDirection(order->getState(), newState);
    // Taken before anything changes: a rolled-back change must not leave a
    // new state in memory that a later save would store without its stock.
    OrderSnapshot before(order, data_.getValueRegistry());
    std::unique_ptr<StockMovement> stock;
    odbc_persistence::RowBases::Pending written;
    writeOrderWork(
        data_,
        [&] {
            const auto stored = checkStoredOrder(data_, order);
            const pvn::SheetBatches used = order->usedSheets();
            stock = std::make_unique<StockMovement>(data_);
            // The offcuts' stored quantities, before setState asks whether
            // another order has used one.
            stock->lock(direction ? used : pvn::SheetBatches{}, order->offcutSheets);
            stock->move(used, direction);
            // What the state change puts into stock follows the materials'
            // stored offcut settings, not this desktop's first copy.
            readReachedRecordsAnew({data_.getDataConnection(), data_.getValueRegistry()}, *order,
                                   ReachedFormats::left);
            order->setState(newState);
            return storeOrder(data_, order, stored, written);
        },
        [&] {
            if (stock) stock->restore();
            before.restore();
        });
    written.confirm();
}

void OrderOperations::changeSheetBalance(const pvn::SheetBatches& used, std::int32_t direction) {
    if (direction == 0) return;
    StockMovement stock(data_);
    try {
        stock.lock(used, {});
        stock.move(used, direction);
    } catch (...) {
        stock.restore();
        throw;
    }
}

pvn::SheetBatches OrderOperations::loadFreeSheetBalances(
    const std::shared_ptr<pvn::Material>& material) {
    // A material without a key has no stock rows.
    if (!material || material->peekId() == 0) return {};
    return odbc::readFromDatabase(data_.getDataConnection(),
                                  [&] { return readFreeSheetBalances(*material); });
}

pvn::SheetBatches OrderOperations::readFreeSheetBalances(const pvn::Material& material) {
    std::vector<std::int32_t> batchKeys;
    {
        odbc::Recordset stock(L"SheetBalance", data_.getDataConnection());
        auto batch = keyHolder(L"sheetBatchId");
        auto owner = keyHolder(L"materialId");
        auto free = std::make_shared<odbc::BoolDataHolder>(L"freeForUse");
        for (const auto& holder : {std::shared_ptr<odbc::IDataHolder>(batch),
                                   std::shared_ptr<odbc::IDataHolder>(owner),
                                   std::shared_ptr<odbc::IDataHolder>(free)})
            stock.addColumn(std::make_shared<odbc::Column>(holder, true, false));
        owner->setValue(material.peekId());
        free->setValue(true);
        stock.select(2);
        while (stock.fetch()) batchKeys.push_back(batch->getValue());
        stock.closeCursor();
    }
    pvn::SheetBatches result;
    for (const std::int32_t key : batchKeys) {
        if (key == 0) continue;
        auto batch = loadByKey<cutting::SheetBatchSchemeClass>(data_, key);
        const auto& scheme = batch ? batch->sheetScheme : nullptr;
        if (scheme && scheme->cutPolicy && scheme->cutPolicy->tool) result.push_back(std::move(batch));
    }
    return result;
}

pvn::SheetBatches OrderOperations::buildSheetBatchSchemes(const pvn::SheetBatches& available,
                                                          const pvn::SheetBatches& used) const {
    return pvn::stockLeft(available, used);
}

std::shared_ptr<pvn::Material> OrderOperations::findMaterialByExternalLabel(const std::wstring& code) {
    // An empty code names no material, though many carry none.
    if (code.empty()) return nullptr;
    return odbc::readFromDatabase(data_.getDataConnection(),
                                  [&] { return readMaterialByExternalLabel(code); });
}

std::shared_ptr<pvn::Material> OrderOperations::readMaterialByExternalLabel(const std::wstring& code) {
    std::int32_t key = 0;
    {
        odbc::Recordset materials(L"Material", data_.getDataConnection());
        auto id = keyHolder(L"id");
        auto label = codeHolder();
        materials.addColumn(std::make_shared<odbc::Column>(id, false, true));
        auto labelColumn = std::make_shared<odbc::Column>(label, true, false);
        labelColumn->orderIndex = 1;
        materials.addColumn(labelColumn);
        label->setValue(code);
        materials.select(2);
        if (materials.fetch()) key = id->getValue();
        materials.closeCursor();
    }
    if (key == 0) return nullptr;
    return loadByKey<pvn::MaterialClass>(data_, key);
}

bool OrderOperations::isExternalLabelUsed(const std::wstring& code, std::int32_t materialKey) {
    if (code.empty()) return false;
    return odbc::readFromDatabase(data_.getDataConnection(), [&] {
        odbc::Recordset materials(L"Material", data_.getDataConnection());
        auto id = keyHolder(L"id");
        auto label = codeHolder();
        materials.addParameter(id);
        materials.addParameter(label);
        id->setValue(materialKey);
        label->setValue(code);
        materials.executeQuery(
            L"SELECT Material.id AS otherId FROM Material "
            L"WHERE externalLabel = ?externalLabel? AND id <> ?id?");
        const bool used = materials.fetch();
        materials.closeCursor();
        return used;
    });
}

}  // namespace qz::Tavrin
