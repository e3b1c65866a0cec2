/*
 * Keeps the current order's materials beside their labels, index for index, and maps an index to a
 * selector id and back through the command rules. update replaces both vectors together, which
 * items relies on when it pairs them.
 */
#include "app/core/shell/task_items.h"

#include <string>
#include <utility>
#include <vector>

#include "app/core/shell/command_rules.h"
#include "pvn/catalogue.h"
#include "tools/translation.h"

namespace qz::Tavrin {

std::wstring taskItemLabel(const std::shared_ptr<pvn::Material>& material) {
    if (!material || material->name.empty()) return L"...";
    return material->name;
}

bool TaskItemList::update(const Materials& materials) {
    std::vector<std::wstring> labels;
    labels.reserve(materials.size());
    for (const auto& material : materials) labels.push_back(taskItemLabel(material));
    // shared_ptr equality: the same objects, which a read anew renames in place.
    if (materials == materials_ && labels == labels_) return false;
    materials_ = materials;
    labels_ = std::move(labels);
    return true;
}

std::vector<TaskItem> TaskItemList::items() const {
    std::vector<TaskItem> result;
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        const auto id = commands::taskItemId(i);
        // The range holds 257 ids, 32773 to 33029 before the offset, so once one index has none,
        // later ones have none either.
        if (!id) break;
        result.push_back({*id, labels_[i]});
    }
    return result;
}

bool TaskItemList::holdsItem(int id) const {
    const auto index = commands::taskIndexOf(id);
    // An id inside the task range may still lie past the end of the current list.
    return index && *index < materials_.size();
}

std::shared_ptr<pvn::Material> TaskItemList::materialOf(int id) const {
    if (!holdsItem(id)) return nullptr;
    return materials_[*commands::taskIndexOf(id)];
}

}  // namespace qz::Tavrin
