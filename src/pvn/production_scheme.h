#pragma once
// What one piece of a product or of a semi-finished material consists of:
// material lines (fixed materials or substitutions) and part lines.
#include <cstdint>
#include <memory>
#include <vector>

#include "persistence/id_support.h"

namespace qz::pvn {

class Material;
class Substitution;
class PartProductionScheme;
class SubstitutionSet;
class Order;

// A count of semi-finished pieces worked out from the quantities of lines
// and products, as an int; std::logic_error when it is no number or beyond
// that range (a stored quantity may be anything).
std::int32_t pieceCount(double count);

// A material and its quantity in the material's own unit.
class MaterialComponent {
public:
    MaterialComponent() = default;
    MaterialComponent(std::shared_ptr<Material> material, double quantity)
        : material(std::move(material)), quantity(quantity) {}

    std::shared_ptr<Material> material;
    double quantity = 1.0;
};

using MaterialList = std::vector<MaterialComponent>;

// A material line of a production scheme: a fixed material or a
// substitution, never both.
class MaterialComponentProductionScheme : public MaterialComponent {
public:
    // Each setter clears the other choice.
    void setMaterial(const std::shared_ptr<Material>& value);
    void setSubstitution(const std::shared_ptr<Substitution>& value);

    std::shared_ptr<Substitution> substitution;
};

// A part line: a catalogue part and how many per piece.
class PartComponentProductionScheme {
public:
    std::shared_ptr<PartProductionScheme> part;
    std::int32_t quantity = 1;
};

// Held by value in items and materials; its key is never stored.
class ProductionScheme : public persistence::IdSupport {
public:
    bool isEmpty() const { return materials.empty() && parts.empty(); }

    // Adds an element to set for every substitution the scheme uses, also
    // through its semi-finished materials; a new element takes its material
    // from previous (which may be absent). std::logic_error when a material
    // contains itself.
    void collectSubstitutions(SubstitutionSet& set, const SubstitutionSet* previous) const;
    // Adds the parts of quantity pieces to order, resolving substitutions
    // through set (which may be absent); the catalogue's part schemes are
    // merged by identity and left unchanged. std::logic_error as above, or
    // naming the part whose quantity leaves the part quantity range (order.h).
    void expand(Order& order, const SubstitutionSet* set, std::int32_t quantity) const;
    // Adds factor times the scheme's material lines to list, semi-finished
    // materials replaced by what they consist of. std::logic_error as above.
    void accumulateMaterials(MaterialList& list, const SubstitutionSet* set, double factor) const;

    std::vector<MaterialComponentProductionScheme> materials;
    std::vector<PartComponentProductionScheme> parts;
};

}  // namespace qz::pvn
