/*
 * Keeps state in memory so that it can be put back later. An order is serialised into a stream on
 * construction and read back through the same registry of live objects, while sheet batches have
 * just their quantities noted.
 */
#include "app/orders/order_snapshot.h"

#include <algorithm>
#include <stdexcept>

#include "app/snapshots/cached_output_stream_serializer.h"
#include "app/snapshots/refresh_stream_serializer.h"
#include "meta/pointer_class.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin {

namespace {
// Class names are written: the graph holds objects of derived classes.
constexpr bool staticTypes = false;
}  // namespace

OrderSnapshot::OrderSnapshot(std::shared_ptr<pvn::Order> order,
                             std::shared_ptr<persistence::WeakControlledValueRegistry> registry)
    : order_(std::move(order)),
      registry_(std::move(registry)),
      stream_(std::make_shared<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary)) {
    // Tests the member, since the parameter has already been moved from.
    if (!registry_) throw std::invalid_argument("OrderSnapshot: no registry of live objects");
    CachedOutputStreamSerializer writer(nullptr, stream_, staticTypes, registry_);
    meta::SPClass<pvn::OrderClass>::instance().accept(writer, &order_);
}

void OrderSnapshot::restore() {
    // An earlier read may have left the stream failed, and seekg does nothing then, so the flags
    // are cleared before rewinding.
    stream_->clear();
    stream_->seekg(0);
    RefreshStreamSerializer reader(nullptr, stream_, staticTypes, registry_);
    // The reader gets a copy of the pointer, so order_ itself is not reassigned.
    std::shared_ptr<pvn::Order> read = order_;
    meta::SPClass<pvn::OrderClass>::instance().accept(reader, &read);
}

void StockQuantities::remember(const std::shared_ptr<cutting::SheetBatchScheme>& batch) {
    // The first quantity wins: a batch remembered at 10, cut to 7 and remembered again goes back
    // to 10.
    const bool known = std::any_of(kept_.begin(), kept_.end(),
                                   [&](const auto& entry) { return entry.first == batch; });
    if (!known) kept_.emplace_back(batch, batch->quantity);
}

void StockQuantities::restore() noexcept {
    for (auto& [batch, quantity] : kept_) batch->quantity = quantity;
}

}  // namespace qz::Tavrin
