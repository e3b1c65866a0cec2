#pragma once
// An order: its lines (products), the parts to cut, the substitution sets
// the lines resolve through, one cutting task per material and the offcuts
// it put into stock. Objects are matched by identity, never by equal fields.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cutting/part_scheme.h"
#include "cutting/sheet_scheme.h"
#include "pvn/catalogue.h"
#include "pvn/sheet_balance.h"
#include "pvn/substitution_set.h"

namespace qz::pvn {

class Order;
class OrderTask;

enum OrderState : std::int32_t { waiting = 0, inProduction = 1, ready = 2 };

// The range of an order part's quantity: the bounds of the quantity field.
// Every way that sets a part's quantity keeps to it and opening an order
// checks it, so an order the program saved opens again.
bool partQuantityInRange(std::int64_t quantity);
// Why quantity is refused: "количество деталей [q] вне допустимого
// диапазона [min...max]".
std::wstring partQuantityOutOfRange(std::int64_t quantity);
// The quantity as a part keeps it; std::logic_error "Деталь [label]: " and
// the text above when it lies outside the range.
std::int32_t checkedPartQuantity(std::int64_t quantity, const std::wstring& label);

// An order line: a product and how many.
class ItemComponent {
public:
    // The line a reader fills: no item, no order, quantity 1, no set.
    ItemComponent() = default;
    // A line of order with the order's set, or a new set of its own when the
    // order's lines do not share one.
    explicit ItemComponent(const std::shared_ptr<Order>& order);
    // A new line of the source's order with its item and quantity; its
    // substitution choices are not copied.
    static ItemComponent copy(const ItemComponent& source);

    // Stores the item and rebuilds the substitution sets.
    void setItem(const std::shared_ptr<Item>& value);
    std::shared_ptr<Order> getOrder() const { return order.lock(); }
    // Rebuilds the line's own set from its item; a line without item stays.
    void updateSubstitutions();
    std::int32_t getQuantity() const { return quantity; }
    void setQuantity(std::int32_t value) { quantity = value; }

    std::shared_ptr<Item> item;
    std::weak_ptr<Order> order;
    std::int32_t quantity = 1;
    std::shared_ptr<SubstitutionSet> substitutionSet;
};

// A part to cut: a part scheme, its quantity, its board and its edgings.
class PartComponent : public cutting::PartBatchScheme {
public:
    // A 1 × 1 part of a new scheme, quantity 1, no materials.
    PartComponent();
    PartComponent(std::shared_ptr<cutting::PartScheme> scheme, std::int32_t quantity)
        : PartBatchScheme(std::move(scheme), quantity) {}
    // A part with a scheme of its own and the source's values.
    static PartComponent copy(const PartComponent& source);

    // A board without texture makes the part rotable; none clears the flag.
    void setMaterial(const std::shared_ptr<Material>& value);
    const std::shared_ptr<Material>& getMaterial() const { return material; }

    std::wstring getLabel() const { return partScheme->label; }
    void setLabel(const std::wstring& value) { partScheme->label = value; }
    std::wstring getName() const { return partScheme->name; }
    void setName(const std::wstring& value) { partScheme->name = value; }
    double getWidth() const { return partScheme->getWidth(); }
    void setWidth(double value) { partScheme->setWidth(value); }
    double getHeight() const { return partScheme->getHeight(); }
    void setHeight(double value) { partScheme->setHeight(value); }
    bool getRotable() const { return partScheme->isRotable(); }
    void setRotable(bool value) { partScheme->setRotable(value); }
    std::int32_t getQuantity() const { return quantity; }
    void setQuantity(std::int32_t value) { quantity = value; }

    // Adds the running lengths of the edgings to list.
    void accumulateEdgeMaterials(MaterialList& list) const;

    std::shared_ptr<Material> material;  // the board
    std::shared_ptr<Material> leftEdge;  // left and right run along the height
    std::shared_ptr<Material> rightEdge;
    std::shared_ptr<Material> topEdge;   // top and bottom run along the width
    std::shared_ptr<Material> bottomEdge;
};

// One task per material object, the empty material included. The key
// compares materials by identity in the order they were made (catalogue.h).
using OrderTaskMap = std::map<std::shared_ptr<Material>, std::shared_ptr<OrderTask>>;
using SheetBatches = std::vector<std::shared_ptr<cutting::SheetBatchScheme>>;

class Order : public persistence::IdSupport {
public:
    Order();

    std::wstring getLabel() const { return label; }
    void setLabel(const std::wstring& value) { label = value; }
    std::wstring getCustomer() const { return customer; }
    void setCustomer(const std::wstring& value) { customer = value; }
    bool getArchive() const { return archive; }
    void setArchive(bool value) { archive = value; }
    std::int32_t getState() const { return state; }

    // Substitution sets.
    void updateSubstitutions();
    bool getCommonSubstitutionSet() const { return commonSubstitutionSet; }
    void setCommonSubstitutionSet(bool value);

    // Parts.
    // Adds quantity to the part of the same scheme and materials (by
    // identity), or appends a new one; a quantity, or a sum, outside the
    // part quantity range is refused by checkedPartQuantity, the parts as
    // they were.
    void addPart(const std::shared_ptr<cutting::PartScheme>& partScheme,
                 const std::shared_ptr<Material>& material, const std::shared_ptr<Material>& leftEdge,
                 const std::shared_ptr<Material>& rightEdge, const std::shared_ptr<Material>& topEdge,
                 const std::shared_ptr<Material>& bottomEdge, std::int32_t quantity);
    // addPart for the expansion of the lines, which hands over the
    // catalogue's own part schemes: they are left as they are (another
    // order, or a textured board of the same part, must not find one made
    // rotable), and rebuildParts applies the boards' rule to each part's
    // own scheme. The quantity is the exact product of the expansion.
    void addExpandedPart(const std::shared_ptr<cutting::PartScheme>& partScheme,
                         const std::shared_ptr<Material>& material,
                         const std::shared_ptr<Material>& leftEdge,
                         const std::shared_ptr<Material>& rightEdge,
                         const std::shared_ptr<Material>& topEdge,
                         const std::shared_ptr<Material>& bottomEdge, std::int64_t quantity);
    // Appends one part with a new scheme of the catalogue part's values.
    void addPartFromScheme(PartProductionScheme& scheme);
    // Replaces the parts by the expansion of the lines and drops the tasks.
    // std::logic_error, the order unchanged, when a material contains itself
    // or a part's quantity leaves the part quantity range.
    void rebuildParts();
    // The distinct materials of the parts, the empty one first, then by name.
    std::vector<std::shared_ptr<Material>> collectMaterials() const;

    // Tasks.
    // One task per material of the parts: kept with its patterns, made, or dropped.
    void rebuildTasks();
    // Appends a batch per part of the task's material to the task's parts.
    void partsOfMaterial(OrderTask& task) const;
    // The sheets all tasks use, one batch per sheet scheme.
    SheetBatches usedSheets() const;

    // States and offcuts.
    // Replaces the offcut records by new stock records of the tasks' offcuts.
    void makeOffcutStock();
    // To 1 or 2 puts the offcuts into stock (made when leaving 0), to 0 takes
    // them out; std::logic_error, nothing changed, when another order used one.
    void setState(std::int32_t value);

    // The hardware, materials and edgings the order consumes, by name.
    MaterialList materials() const;

    std::wstring label;
    std::wstring customer;
    bool archive = false;
    std::vector<ItemComponent> items;
    std::vector<PartComponent> parts;
    std::shared_ptr<SubstitutionSet> substitutionSet;
    OrderTaskMap tasks;
    bool commonSubstitutionSet = true;
    std::vector<OffcutSheetBalance> offcutSheets;

private:
    friend class OrderClass;
    // The part equal to the one given grows by quantity; otherwise a new
    // part is appended and returned. A quantity outside the part quantity
    // range is refused before anything changes.
    PartComponent* mergePart(const std::shared_ptr<cutting::PartScheme>& partScheme,
                             const std::shared_ptr<Material>& material,
                             const std::shared_ptr<Material>& leftEdge,
                             const std::shared_ptr<Material>& rightEdge,
                             const std::shared_ptr<Material>& topEdge,
                             const std::shared_ptr<Material>& bottomEdge, std::int64_t quantity);

    std::int32_t state = waiting;  // changed by setState only
};

}  // namespace qz::pvn
