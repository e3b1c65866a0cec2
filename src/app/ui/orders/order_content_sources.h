#pragma once
// The row sources of the order content page over the current order's
// vectors: product lines, parts, and the elements of the substitution set
// shown beside the lines.
#include <memory>
#include <vector>

#include "dpm/vector_data_source.h"
#include "pvn/order.h"

namespace qz::Tavrin {

// The order's lines. A new line copies the last line's product and
// quantity (its substitutions brought up to date); the first one has no
// product and quantity 1. Deleting lines of an order with common
// substitutions rebuilds the common set from the lines left.
class ItemsDataSource : public dpm::VectorDataSource<pvn::ItemComponent> {
public:
    explicit ItemsDataSource(std::shared_ptr<pvn::Order> order);

    bool AppendRows(size_t count = 1) override;
    bool DeleteRows(size_t pos = 0, size_t count = 1) override;

private:
    std::shared_ptr<pvn::Order> order_;
};

// The order's parts. A new part copies the last one with a scheme of its
// own; the first is a 1 × 1 m part, quantity 1, without materials.
class PartsDataSource : public dpm::VectorDataSource<pvn::PartComponent> {
public:
    explicit PartsDataSource(std::shared_ptr<pvn::Order> order);

    // Shows only the first rows (refreshing the grid), so that columns sized
    // to what is shown are sized to a sample of a large order; a negative
    // count shows every part again.
    void showFirstRows(int count);

    int GetNumberRows() override;
    bool AppendRows(size_t count = 1) override;

private:
    std::shared_ptr<pvn::Order> order_;
    int shownRows_ = -1;
};

// The elements of one substitution set; the page points it at the set of
// the line under the cursor. Rows are neither added nor removed here.
class SubstitutionsDataSource : public dpm::VectorDataSource<pvn::SubstitutionElement> {
public:
    explicit SubstitutionsDataSource(std::shared_ptr<pvn::SubstitutionSet> set);

    // Shows the set's elements (refreshing the grid) unless it shows them already.
    void show(const std::shared_ptr<pvn::SubstitutionSet>& set);
    const std::shared_ptr<pvn::SubstitutionSet>& shown() const { return set_; }

    bool AppendRows(size_t) override { return false; }
    bool DeleteRows(size_t, size_t) override { return false; }

private:
    std::shared_ptr<pvn::SubstitutionSet> set_;
};

}  // namespace qz::Tavrin
