#pragma once
// The selector's task items: one per material of the current order's parts,
// rebuilt only when those materials or their names change.
#include <memory>
#include <string>
#include <vector>

namespace qz::pvn {
class Material;
}

namespace qz::Tavrin {

struct TaskItem {
    int id = 0;
    std::wstring label;
};

// The material's name, or "..." for a missing material or an empty name.
std::wstring taskItemLabel(const std::shared_ptr<pvn::Material>& material);

class TaskItemList {
public:
    using Materials = std::vector<std::shared_ptr<pvn::Material>>;

    // Takes the order's materials; true when they differ (by object, in
    // order) from the ones the items show, or when one of them was renamed
    // since (a record read anew in place), and the items then follow them.
    bool update(const Materials& materials);

    const Materials& materials() const { return materials_; }
    // The items to show, in material order. Materials beyond the task id
    // range get no item.
    std::vector<TaskItem> items() const;
    // The material of an item id, empty for an id of no item.
    std::shared_ptr<pvn::Material> materialOf(int id) const;
    bool holdsItem(int id) const;

private:
    Materials materials_;
    std::vector<std::wstring> labels_;
};

}  // namespace qz::Tavrin
