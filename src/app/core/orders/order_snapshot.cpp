/*
 * Keeps the first quantity noted for each stock batch and holds the batch alive, so a movement
 * that fails can put the figures in memory back.
 */
#include "app/core/orders/order_snapshot.h"

#include <algorithm>

#include "pvn/pvn_classes.h"

namespace qz::Tavrin {

void StockQuantities::remember(const std::shared_ptr<cutting::SheetBatchScheme>& batch) {
    const bool known = std::any_of(kept_.begin(), kept_.end(),
                                   [&](const auto& entry) { return entry.first == batch; });
    if (!known) kept_.emplace_back(batch, batch->quantity);
}

void StockQuantities::restore() noexcept {
    for (auto& [batch, quantity] : kept_) batch->quantity = quantity;
}

}  // namespace qz::Tavrin
