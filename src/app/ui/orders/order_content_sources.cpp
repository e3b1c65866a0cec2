/*
 * Backs the order page's grids with the order's own vectors, so that a row edited in a grid is an
 * element of the order itself. Adding lines or parts changes the vector first, then tells the grid
 * how many came and moves the cursor to the last row. Each source shares ownership of the order or
 * set whose vector its base points into.
 */
#include "app/ui/orders/order_content_sources.h"

#include <algorithm>

namespace qz::Tavrin {

ItemsDataSource::ItemsDataSource(std::shared_ptr<pvn::Order> order)
    : VectorDataSource(order->items), order_(std::move(order)) {}

bool ItemsDataSource::AppendRows(size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // The copy builds its substitutions from its product: the order's
        // common set with it included, or a set of its own.
        pvn::ItemComponent line = order_->items.empty() ? pvn::ItemComponent(order_)
                                                        : pvn::ItemComponent::copy(order_->items.back());
        order_->items.push_back(std::move(line));
    }
    notifyRowsAppended(count);
    moveCursorToRow(GetNumberRows() - 1);
    return true;
}

bool ItemsDataSource::DeleteRows(size_t pos, size_t count) {
    const bool deleted = VectorDataSource::DeleteRows(pos, count);
    if (deleted && order_->commonSubstitutionSet) order_->updateSubstitutions();
    return deleted;
}

PartsDataSource::PartsDataSource(std::shared_ptr<pvn::Order> order)
    : VectorDataSource(order->parts), order_(std::move(order)) {}

void PartsDataSource::showFirstRows(int count) {
    shownRows_ = count;
    refresh();
}

int PartsDataSource::GetNumberRows() {
    const int all = VectorDataSource::GetNumberRows();
    // With 500 parts, a limit of 50 gives 50 rows, 0 gives none and -1 gives all 500; with 20
    // parts the limit of 50 gives 20.
    return shownRows_ < 0 ? all : std::min(all, shownRows_);
}

bool PartsDataSource::AppendRows(size_t count) {
    for (size_t i = 0; i < count; ++i)
        order_->parts.push_back(order_->parts.empty() ? pvn::PartComponent()
                                                      : pvn::PartComponent::copy(order_->parts.back()));
    notifyRowsAppended(count);
    moveCursorToRow(GetNumberRows() - 1);
    return true;
}

SubstitutionsDataSource::SubstitutionsDataSource(std::shared_ptr<pvn::SubstitutionSet> set)
    : VectorDataSource(set->substitutions), set_(std::move(set)) {}

void SubstitutionsDataSource::show(const std::shared_ptr<pvn::SubstitutionSet>& set) {
    // A null set leaves the current one shown; the same vector again leaves an open editor
    // undisturbed.
    if (!set || rows == &set->substitutions) return;
    closeCellEditor();  // it stores into a row of the set shown so far
    set_ = set;
    rows = &set_->substitutions;
    refresh();
}

}  // namespace qz::Tavrin
