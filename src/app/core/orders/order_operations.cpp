#include "app/core/orders/order_operations.h"

#include <climits>
#include <limits>
#include <stdexcept>

#include "app/core/database/application_data.h"
#include "app/core/orders/busy_status.h"
#include "app/core/orders/order_snapshot.h"
#include "meta/pointer_class.h"
#include "odbc/database_work.h"
#include "odbc/recordset.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/output_serializer.h"
#include "pvn/loaded_order_check.h"
#include "pvn/pvn_classes.h"
#include "pvn/task_optimization.h"
#include "tools/errors.h"
#include "tools/translation.h"

namespace qz::Tavrin {

using odbc_persistence::InputODBCSerializer;
using odbc_persistence::OutputODBCSerializer;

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

template <class C>
void save(ApplicationData& data, std::shared_ptr<typename C::Type> object) {
    OutputODBCSerializer serializer(data.getDataConnection(), data.getValueRegistry(), nullptr);
    odbc_persistence::saveValue(meta::SPClass<C>::instance(), serializer, &object);
}

// changeSheetBalance with the first quantities kept for the caller.
void moveStock(ApplicationData& data, const pvn::SheetBatches& used, std::int32_t direction,
               StockQuantities& kept) {
    if (direction == 0) return;
    odbc::Recordset stock(L"SheetBalance", data.getDataConnection());
    auto scheme = keyHolder(L"sheetSchemeId");
    auto id = keyHolder(L"id");
    stock.addParameter(scheme);
    stock.addColumn(std::make_shared<odbc::Column>(id, true, false));
    for (const auto& batch : used) {
        scheme->setValue(batch->sheetScheme ? batch->sheetScheme->peekId() : 0);
        stock.executeQuery(
            L"select SheetBalance.id from SheetBatchScheme, SheetBalance "
            L"where SheetBatchScheme.sheetSchemeId = ?sheetSchemeId? "
            L"and SheetBalance.sheetBatchId = SheetBatchScheme.id");
        const bool found = stock.fetch();
        const std::int32_t key = id->getValue();
        stock.closeCursor();
        if (!found)
            QZ_THROW(std::logic_error, L"Остаток листа, используемый заказом, был удален");

        const auto balance = loadByKey<pvn::SheetBalanceClass>(data, key);
        kept.remember(balance->sheetBatch);
        // Summed wide: a huge stock row must be refused, not wrap around.
        const std::int64_t moved = std::int64_t{balance->sheetBatch->quantity} +
                                   std::int64_t{direction} * batch->quantity;
        if (moved < 0)
            QZ_THROW(std::logic_error,
                     L"TavrinApplication::changeSheetBalance(): Недостаточный остаток материала");
        if (moved > std::numeric_limits<std::int32_t>::max())
            QZ_THROW(std::logic_error,
                     L"TavrinApplication::changeSheetBalance(): Остаток материала превысил допустимое количество");
        balance->sheetBatch->quantity = static_cast<std::int32_t>(moved);
        save<pvn::SheetBalanceClass>(data, balance);
    }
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
    odbc::writeToDatabase(data_.getDataConnection(),
                          [&] { save<pvn::OrderClass>(data_, data_.getCurrentOrder()); });
}

void OrderOperations::openOrder(std::int32_t key) {
    ScopedBusyStatus busy(status_, tools::translate(L"Открытие заказа..."));
    // An unsaved order has no key yet and must not draw one here.
    if (data_.getCurrentOrder()->peekId() == key) return;
    data_.setCurrentOrder(pvn::checkedOrder(odbc::readFromDatabase(
        data_.getDataConnection(), [&] { return loadByKey<pvn::OrderClass>(data_, key); })));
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
    StockQuantities stock;
    try {
        odbc::writeToDatabase(data_.getDataConnection(), [&] {
            const pvn::SheetBatches used = order->usedSheets();
            moveStock(data_, used, direction, stock);
            order->setState(newState);
            save<pvn::OrderClass>(data_, order);
        });
    } catch (...) {
        stock.restore();
        before.restore();
        throw;
    }
}

void OrderOperations::changeSheetBalance(const pvn::SheetBatches& used, std::int32_t direction) {
    StockQuantities kept;
    try {
        moveStock(data_, used, direction, kept);
    } catch (...) {
        kept.restore();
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
