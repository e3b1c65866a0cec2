#include "pvn/order.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "domains/number_text.h"
#include "domains/unit_formats.h"
#include "pvn/order_task.h"
#include "pvn/text_order.h"
#include "tools/errors.h"

namespace qz::pvn {
namespace {

// A new set filled from the scheme with the bindings of previous, sorted.
std::shared_ptr<SubstitutionSet> rebuiltSet(const Item& item, const SubstitutionSet* previous) {
    auto set = std::make_shared<SubstitutionSet>();
    item.productionScheme.collectSubstitutions(*set, previous);
    set->sortElements();
    return set;
}

// Each batch of parts takes the place of a former one of the same part
// scheme object and quantity, the first not taken yet: a batch is a value
// that only its task holds, so the kept one cannot be told from a new one,
// and a save after an unchanged rebuild rewrites no rows of the batches.
void keepEqualBatches(cutting::PartBatches& parts, const cutting::PartBatches& former) {
    std::unordered_map<const cutting::PartScheme*, std::deque<const std::shared_ptr<cutting::PartBatchScheme>*>> unused;
    for (const auto& batch : former) unused[batch->partScheme.get()].push_back(&batch);
    for (auto& batch : parts) {
        const auto same = unused.find(batch->partScheme.get());
        if (same == unused.end()) continue;
        auto& candidates = same->second;
        const auto equal = std::find_if(candidates.begin(), candidates.end(), [&](const auto* kept) {
            return (*kept)->quantity == batch->quantity;
        });
        if (equal == candidates.end()) continue;
        batch = **equal;
        candidates.erase(equal);
    }
}

// Parts without material first, then by material name, label and name.
bool partOrderLess(const PartComponent& a, const PartComponent& b) {
    if (!a.material || !b.material) {
        if (a.material || b.material) return !a.material;
    } else if (a.material->name != b.material->name) {
        return lessByCodeUnits(a.material->name, b.material->name);
    }
    if (a.partScheme->label != b.partScheme->label)
        return lessByCodeUnits(a.partScheme->label, b.partScheme->label);
    return lessByCodeUnits(a.partScheme->name, b.partScheme->name);
}

void makeRotableFor(cutting::PartScheme& scheme, const std::shared_ptr<Material>& material) {
    if (material && !material->texture) scheme.setRotable(true);
}

// The own sets of the lines with item, and of extra (a line not yet among
// them), rebuilt all before any is replaced: a product whose material
// contains itself leaves every line's set as it was.
void rebuildOwnSets(std::vector<ItemComponent>& lines, ItemComponent* extra) {
    std::vector<std::pair<ItemComponent*, std::shared_ptr<SubstitutionSet>>> rebuilt;
    const auto rebuild = [&rebuilt](ItemComponent& line) {
        if (line.item) rebuilt.emplace_back(&line, rebuiltSet(*line.item, line.substitutionSet.get()));
    };
    for (auto& line : lines) rebuild(line);
    if (extra) rebuild(*extra);
    for (auto& [line, set] : rebuilt) line->substitutionSet = std::move(set);
}

}  // namespace

// Part quantities.

bool partQuantityInRange(std::int64_t quantity) {
    const auto& pieces = domains::DisplayUnits::instance().pieces;
    return quantity >= pieces.min && quantity <= pieces.max;
}

std::wstring partQuantityOutOfRange(std::int64_t quantity) {
    const auto& pieces = domains::DisplayUnits::instance().pieces;
    return tools::formatMessage(L"количество деталей [%1%] вне допустимого диапазона [%2%...%3%]",
                                domains::number_text::formatInt(quantity),
                                pieces.toString(pieces.min), pieces.toString(pieces.max));
}

std::int32_t checkedPartQuantity(std::int64_t quantity, const std::wstring& label) {
    if (!partQuantityInRange(quantity))
        QZ_THROW(std::logic_error, L"Деталь [%1%]: %2%", label, partQuantityOutOfRange(quantity));
    return static_cast<std::int32_t>(quantity);
}

// Order lines.

ItemComponent::ItemComponent(const std::shared_ptr<Order>& owner)
    : order(owner),
      substitutionSet(owner && owner->commonSubstitutionSet ? owner->substitutionSet
                                                             : std::make_shared<SubstitutionSet>()) {}

ItemComponent ItemComponent::copy(const ItemComponent& source) {
    ItemComponent line(source.getOrder());
    line.setItem(source.item);
    line.quantity = source.quantity;
    return line;
}

void ItemComponent::setItem(const std::shared_ptr<Item>& value) {
    const auto owner = getOrder();
    const auto former = std::exchange(item, value);
    if (!owner) return;
    try {
        if (owner->commonSubstitutionSet) {
            owner->updateSubstitutions();
            substitutionSet = owner->substitutionSet;
            return;
        }
        const bool listed = std::any_of(owner->items.begin(), owner->items.end(),
                                        [this](const ItemComponent& line) { return &line == this; });
        rebuildOwnSets(owner->items, listed ? nullptr : this);  // else a line still being made
    } catch (...) {
        item = former;  // a product whose material contains itself is not taken
        throw;
    }
}

void ItemComponent::updateSubstitutions() {
    if (!item) return;
    substitutionSet = rebuiltSet(*item, substitutionSet.get());
}

// Order parts.

PartComponent::PartComponent()
    : PartBatchScheme(cutting::makePartScheme(L"", L"", false, 1.0, 1.0), 1) {}

PartComponent PartComponent::copy(const PartComponent& source) {
    PartComponent part;
    part.setWidth(source.getWidth());
    part.setHeight(source.getHeight());
    part.setLabel(source.getLabel());
    part.setName(source.getName());
    part.setRotable(source.getRotable());
    part.quantity = source.quantity;
    part.setMaterial(source.material);
    part.leftEdge = source.leftEdge;
    part.rightEdge = source.rightEdge;
    part.topEdge = source.topEdge;
    part.bottomEdge = source.bottomEdge;
    return part;
}

void PartComponent::setMaterial(const std::shared_ptr<Material>& value) {
    material = value;
    makeRotableFor(*partScheme, value);
}

// The order.

Order::Order() : substitutionSet(std::make_shared<SubstitutionSet>()) {}

void Order::updateSubstitutions() {
    auto set = std::make_shared<SubstitutionSet>();
    for (const auto& line : items)
        if (line.item) line.item->productionScheme.collectSubstitutions(*set, substitutionSet.get());
    set->sortElements();
    substitutionSet = set;
    for (auto& line : items) line.substitutionSet = set;
}

void Order::setCommonSubstitutionSet(bool value) {
    // The flag is stored once the sets are rebuilt: a refused rebuild leaves
    // the flag and the sets as they were.
    if (value)
        updateSubstitutions();
    else
        rebuildOwnSets(items, nullptr);
    commonSubstitutionSet = value;
}

void Order::addPart(const std::shared_ptr<cutting::PartScheme>& partScheme,
                    const std::shared_ptr<Material>& material,
                    const std::shared_ptr<Material>& leftEdge,
                    const std::shared_ptr<Material>& rightEdge,
                    const std::shared_ptr<Material>& topEdge,
                    const std::shared_ptr<Material>& bottomEdge, std::int32_t quantity) {
    if (mergePart(partScheme, material, leftEdge, rightEdge, topEdge, bottomEdge, quantity))
        makeRotableFor(*partScheme, material);
}

void Order::addExpandedPart(const std::shared_ptr<cutting::PartScheme>& partScheme,
                            const std::shared_ptr<Material>& material,
                            const std::shared_ptr<Material>& leftEdge,
                            const std::shared_ptr<Material>& rightEdge,
                            const std::shared_ptr<Material>& topEdge,
                            const std::shared_ptr<Material>& bottomEdge, std::int64_t quantity) {
    mergePart(partScheme, material, leftEdge, rightEdge, topEdge, bottomEdge, quantity);
}

PartComponent* Order::mergePart(const std::shared_ptr<cutting::PartScheme>& partScheme,
                                const std::shared_ptr<Material>& material,
                                const std::shared_ptr<Material>& leftEdge,
                                const std::shared_ptr<Material>& rightEdge,
                                const std::shared_ptr<Material>& topEdge,
                                const std::shared_ptr<Material>& bottomEdge, std::int64_t quantity) {
    for (auto& part : parts) {
        if (part.partScheme == partScheme && part.material == material &&
            part.leftEdge == leftEdge && part.rightEdge == rightEdge && part.topEdge == topEdge &&
            part.bottomEdge == bottomEdge) {
            // An int and at most the product of two ints: the sum never overflows.
            part.quantity = checkedPartQuantity(part.quantity + quantity, partScheme->label);
            return nullptr;
        }
    }
    PartComponent part(partScheme, checkedPartQuantity(quantity, partScheme->label));
    part.material = material;
    part.leftEdge = leftEdge;
    part.rightEdge = rightEdge;
    part.topEdge = topEdge;
    part.bottomEdge = bottomEdge;
    parts.push_back(std::move(part));
    return &parts.back();
}

void Order::addPartFromScheme(PartProductionScheme& scheme) {
    const auto& source = scheme.part();
    parts.emplace_back(cutting::makePartScheme(source->label, source->name, source->isRotable(),
                                               source->getWidth(), source->getHeight()),
                       1);
}

void Order::rebuildParts() {
    // Expansion can meet a material that contains itself; the order then
    // keeps its parts and tasks.
    auto formerParts = std::move(parts);
    auto formerTasks = std::move(tasks);
    parts.clear();
    tasks.clear();
    try {
        for (const auto& line : items)
            if (line.item)
                line.item->productionScheme.expand(*this, line.substitutionSet.get(), line.quantity);
    } catch (...) {
        parts = std::move(formerParts);
        tasks = std::move(formerTasks);
        throw;
    }
    // Until now merged parts share the catalogue's part schemes, which the
    // expansion left unchanged; each part's own scheme takes its board's rule.
    for (auto& part : parts) {
        const auto& shared = *part.partScheme;
        part.partScheme = cutting::makePartScheme(
            shared.label, shared.name,
            shared.isRotable() || (part.material && !part.material->texture), shared.getWidth(),
            shared.getHeight());
    }
    std::stable_sort(parts.begin(), parts.end(), partOrderLess);
}

std::vector<std::shared_ptr<Material>> Order::collectMaterials() const {
    std::vector<std::shared_ptr<Material>> materials;
    std::unordered_set<const Material*> seen;
    for (const auto& part : parts)
        if (seen.insert(part.material.get()).second) materials.push_back(part.material);
    std::stable_sort(materials.begin(), materials.end(),
                     [](const std::shared_ptr<Material>& a, const std::shared_ptr<Material>& b) {
                         if (!a || !b) return !a && b;
                         return lessByCodeUnits(a->name, b->name);
                     });
    return materials;
}

void Order::rebuildTasks() {
    OrderTaskMap former = std::move(tasks);
    tasks.clear();
    for (const auto& material : collectMaterials()) {
        const auto kept = former.find(material);
        if (kept != former.end()) {
            tasks.emplace(material, kept->second);
            continue;
        }
        auto task = std::make_shared<OrderTask>();
        task->material = material;
        tasks.emplace(material, std::move(task));
    }
    for (const auto& [material, task] : tasks) {
        cutting::PartBatches former = std::move(task->parts);
        task->parts.clear();
        partsOfMaterial(*task);
        keepEqualBatches(task->parts, former);
    }
}

void Order::partsOfMaterial(OrderTask& task) const {
    for (const auto& part : parts)
        if (part.material == task.material)
            task.parts.push_back(std::make_shared<cutting::PartBatchScheme>(part.partScheme, part.quantity));
}

}  // namespace qz::pvn
