#pragma once
// The sheet stock that a change of an order's state moves, changed row by
// row by its difference from the stored quantity, inside the caller's
// transaction: never by a number read earlier or kept in memory, so that a
// movement another desktop committed meanwhile stays. Every row the change
// touches (the stock its cut maps take, the offcuts it put into stock) is
// locked first, all in the order of their keys, so that two changes that
// touch the same rows wait for each other instead of each holding a row the
// other needs; the stock records of these rows are locked before them, as a
// record's dialog locks its record before it writes the quantity, and each
// movement gives the record a new change count, so that a dialog opened
// before it cannot write its older quantity back. The copies of these rows
// in memory (a cut-map page may hold them, the order holds its offcuts)
// follow the stored quantities.
#include <cstdint>
#include <map>
#include <vector>

#include "app/core/orders/order_snapshot.h"
#include "pvn/order.h"

namespace qz::Tavrin {

class ApplicationData;

class StockMovement {
public:
    explicit StockMovement(ApplicationData& data) : data_(data) {}

    // Locks the stock row of each used batch's sheet scheme (the first by
    // key where several rows share it) and the rows of the offcuts already
    // stored, and gives the copies in memory the stored quantities.
    // std::logic_error "Остаток листа, используемый заказом, был удален" when
    // a used scheme has no stock row left or a row is gone.
    void lock(const pvn::SheetBatches& used, const std::vector<pvn::OffcutSheetBalance>& offcuts);
    // Adds direction × quantity of each used batch to its locked row, each
    // row in one statement. A row that would fall below 0 or pass the
    // largest count refuses the whole movement with std::logic_error before
    // anything is written.
    void move(const pvn::SheetBatches& used, std::int32_t direction);
    // The copies in memory as they were before lock; never throws.
    void restore() noexcept { kept_.restore(); }

private:
    std::int32_t stockRowOf(const cutting::SheetBatchScheme& batch);
    void lockRows(const std::vector<std::int32_t>& keys);
    void setInMemory(std::int32_t key, std::int32_t quantity);
    void setCopy(const std::shared_ptr<cutting::SheetBatchScheme>& copy, std::int32_t quantity);

    ApplicationData& data_;
    std::map<const cutting::SheetScheme*, std::int32_t> rowOfScheme_;
    std::map<std::int32_t, std::int32_t> stored_;  // quantity by batch key, as locked
    StockQuantities kept_;
};

}  // namespace qz::Tavrin
