#pragma once
// The order and the stock records as they stood before a change, to put
// back in memory when the change's transaction is rolled back.
#include <cstdint>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "app/core/snapshots/record_snapshot.h"
#include "cutting/sheet_scheme.h"
#include "persistence/value_registry.h"
#include "pvn/order.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin {

// A snapshot of everything the order reaches. restore() reads it back into
// the same objects (those still alive keep their identity), so whoever holds
// the order or a part of it sees the earlier state.
// registry: the application's registry of live objects, which serves as the
// snapshot's cache; not empty.
using OrderSnapshot = RecordSnapshot<pvn::OrderClass>;

// The quantities of the stock batches a movement changed, first values kept.
class StockQuantities {
public:
    void remember(const std::shared_ptr<cutting::SheetBatchScheme>& batch);
    // Puts every remembered quantity back; never throws.
    void restore() noexcept;

private:
    std::vector<std::pair<std::shared_ptr<cutting::SheetBatchScheme>, std::int32_t>> kept_;
};

}  // namespace qz::Tavrin
