#pragma once
// What the application does with the current order and the sheet stock:
// new, open, save, the change of state with its stock movement, the stock
// offered to the optimiser and the look-ups of materials by external code.
// Every database access runs on the data connection with the registry of
// live objects, so an object already in memory is the one returned. Every
// read and write runs in a transaction of its own that ends however it ends
// (odbc/database_work.h), so the data connection holds no lock between two
// user actions. Errors are raised: the command the user started shows them.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "odbc/concurrent_write.h"
#include "pvn/order.h"

namespace qz::Tavrin {

class ApplicationData;
class IBusyStatus;

// What the user is told when another desktop has changed the stored order
// since this one read or wrote it.
inline constexpr const wchar_t* orderChangedElsewhereText =
    L"Заказ был изменен на другом рабочем месте. Откройте его заново, чтобы продолжить работу с ним.";

// A save or a change of state refused because the stored order is not the
// one this desktop last read or wrote: nothing was written and the order in
// memory is as it was. what(): orderChangedElsewhereText, translated (UTF-8).
class order_changed_elsewhere : public std::runtime_error {
public:
    order_changed_elsewhere();
};

// What the user is told when another desktop has deleted the stored order
// that this one read or wrote.
inline constexpr const wchar_t* orderDeletedElsewhereText =
    L"Заказ был удален на другом рабочем месте. Сохранить или изменить его нельзя.";

// A save or a change of state refused because the order's stored row is
// gone: nothing was written and the order in memory is as it was.
// what(): orderDeletedElsewhereText, translated (UTF-8).
class order_deleted_elsewhere : public std::runtime_error {
public:
    order_deleted_elsewhere();
};

// What the user is told when the order to open is no longer stored.
inline constexpr const wchar_t* orderNotFoundText =
    L"Заказ не найден: он был удален на другом рабочем месте.";

// An opening refused because the order's row is gone (another desktop
// deleted it after this one listed it): the current order stays.
// what(): orderNotFoundText, translated (UTF-8).
class order_not_found : public std::runtime_error {
public:
    order_not_found();
};

// A save or a change of state given up after another desktop's transaction
// stopped it twice (odbc/concurrent_write.h): nothing was written and the
// order in memory is as it was.
using odbc::concurrent_change_error;
using odbc::concurrentChangeText;

class OrderOperations {
public:
    // status may be null (no cursor, no message).
    explicit OrderOperations(ApplicationData& data, IBusyStatus* status = nullptr);

    // Writes the whole current order in one transaction; an error is rolled
    // back and raised. Refused with order_changed_elsewhere when the stored
    // order row is not the one this desktop last read or wrote (another
    // desktop saved the order or anything it owns since: the row's change
    // count tells): a copy must not write over a change it has not seen;
    // with order_deleted_elsewhere when another desktop deleted it. The
    // offcuts the order put into stock are written with their stored
    // quantities, which other orders may have taken from. A write stopped by
    // another desktop's at the same time runs once more; a second such stop
    // raises concurrent_change_error.
    void saveOrder();
    // Makes the stored order of that key current, unless it is current
    // already (its key compared without drawing one) and its stored row is
    // the one this desktop last read or wrote in a commit it saw confirmed:
    // then the copy stays as it is, with what the user changed. A current
    // order that another desktop changed or deleted since (its change count
    // tells), or whose save or change of state was refused as changed
    // elsewhere, is read anew, with its catalogue records kept as they are
    // in memory. The order is
    // read as one save left it, whatever other desktops commit meanwhile;
    // one that is no longer stored raises order_not_found. On an error,
    // raised, the previous order stays current.
    void openOrder(std::int32_t key);
    // An empty order becomes current; nothing is saved.
    void newOrder();

    // Moves the sheets the order uses (0 → 1 or 2 out of stock, back to 0
    // into stock), changes the state and saves the order, in one
    // transaction. The stock moves from the stored state, read first with
    // the order's row locked against other desktops: when it is not the
    // state in memory, or the row not the one last read or written here,
    // the change is refused with order_changed_elsewhere (with
    // order_deleted_elsewhere when the order is gone). Each stock row moves
    // by its difference from the stored quantity (stock_movement.h), and the
    // copies in memory take the stored quantities. On any error the database
    // is rolled back, the order and the stock records in memory are as
    // before, and the error is raised; a change stopped by another desktop's
    // at the same time runs once more, as saveOrder.
    void changeOrderState(std::int32_t newState);
    // Adds direction × quantity of each batch to the stock row of its sheet
    // scheme, within the caller's transaction (nothing committed). A missing
    // row or stock below zero raises std::logic_error with the stock records
    // in memory left as they were.
    void changeSheetBalance(const pvn::SheetBatches& used, std::int32_t direction);

    // The batches of the material's stock rows free for use whose format a
    // machine cuts, in the order of the rows; none for no material.
    pvn::SheetBatches loadFreeSheetBalances(const std::shared_ptr<pvn::Material>& material);
    // New batches, one per sheet scheme (by identity): the available
    // quantities less the used ones, schemes with nothing left omitted.
    pvn::SheetBatches buildSheetBatchSchemes(const pvn::SheetBatches& available,
                                             const pvn::SheetBatches& used) const;

    // The first material carrying the code, or none.
    std::shared_ptr<pvn::Material> findMaterialByExternalLabel(const std::wstring& code);
    // Whether a material other than the one of that key carries the code;
    // false for an empty code.
    bool isExternalLabelUsed(const std::wstring& code, std::int32_t materialKey);

private:
    void readReachedRecordsOf(const pvn::Order& order);
    // Whether the current order's stored row is the one this desktop last
    // read or wrote in a confirmed commit, in a read of its own; false for a
    // row gone, or written only in a commit that got no answer.
    bool isCurrentOrderStoredAsRead();
    // The reads of the two operations above, inside their transaction.
    pvn::SheetBatches readFreeSheetBalances(const pvn::Material& material);
    std::shared_ptr<pvn::Material> readMaterialByExternalLabel(const std::wstring& code);

    ApplicationData& data_;
    IBusyStatus* status_;
};

}  // namespace qz::Tavrin
