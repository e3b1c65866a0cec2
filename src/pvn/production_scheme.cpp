#include "pvn/production_scheme.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "pvn/catalogue.h"
#include "pvn/order.h"
#include "pvn/substitution_set.h"
#include "tools/errors.h"

namespace qz::pvn {
namespace {

// The semi-finished materials whose schemes a walk is inside of. A catalogue
// whose material contains itself, directly or through others, would make
// every walk endless; it is refused when the material comes round again.
class MaterialPath {
public:
    class Step {
    public:
        Step(MaterialPath& path, const Material& material) : path_(path) {
            const auto& on = path.materials_;
            if (std::find(on.begin(), on.end(), &material) != on.end())
                QZ_THROW(std::logic_error,
                         L"Материал [%1%] входит в собственную схему производства", material.name);
            path.materials_.push_back(&material);
        }
        ~Step() { path_.materials_.pop_back(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        MaterialPath& path_;
    };

private:
    std::vector<const Material*> materials_;
};

// The material of a material line: the one bound to its substitution when
// the set has an element for it (possibly none), else its fixed material.
std::shared_ptr<Material> lineMaterial(const MaterialComponentProductionScheme& line,
                                       const SubstitutionSet* set) {
    if (set && line.substitution) {
        if (const SubstitutionElement* bound = set->element(line.substitution))
            return bound->material();
    }
    return line.material;
}

// Adds an element for substitution unless the set has one; a new element
// takes the material that previous binds.
void take(SubstitutionSet& set, const SubstitutionSet* previous,
          const std::shared_ptr<Substitution>& substitution) {
    if (!substitution || set.element(substitution)) return;
    set.substitutions.emplace_back(substitution, nullptr);
    if (previous) {
        if (const SubstitutionElement* chosen = previous->element(substitution))
            set.assign(substitution, chosen->material());
    }
}

void collect(const ProductionScheme& scheme, SubstitutionSet& set, const SubstitutionSet* previous,
             MaterialPath& path) {
    for (const auto& line : scheme.parts) {
        if (!line.part) continue;
        const PartProductionScheme& part = *line.part;
        for (const auto* substitution :
             {&part.material, &part.leftEdge, &part.rightEdge, &part.topEdge, &part.bottomEdge})
            take(set, previous, *substitution);
    }
    for (const auto& line : scheme.materials) {
        if (!line.substitution) continue;
        take(set, previous, line.substitution);
        // A semi-finished material chosen for it brings its own substitutions.
        if (const auto bound = set.resolve(line.substitution)) {
            const MaterialPath::Step step(path, *bound);
            collect(bound->productionScheme, set, previous, path);
        }
    }
    for (const auto& line : scheme.materials) {
        if (!line.material) continue;
        const MaterialPath::Step step(path, *line.material);
        collect(line.material->productionScheme, set, previous, path);
    }
}

// The pieces of a semi-finished material per product: a quantity a hair
// below a whole number (2.9999999999995) counts as that number.
std::int32_t wholePieces(std::int32_t quantity, double lineQuantity) {
    return pieceCount(std::trunc(quantity * lineQuantity + 1e-12));
}

void expandInto(const ProductionScheme& scheme, Order& order, const SubstitutionSet* set,
                std::int32_t quantity, MaterialPath& path) {
    for (const auto& line : scheme.parts) {
        if (!line.part) continue;
        PartProductionScheme& part = *line.part;
        // The catalogue's part scheme itself: parts of one catalogue part
        // merge across lines and products; rebuildParts separates them later.
        order.addExpandedPart(part.part(), resolve(set, part.material), resolve(set, part.leftEdge),
                              resolve(set, part.rightEdge), resolve(set, part.topEdge),
                              resolve(set, part.bottomEdge),
                              std::int64_t{quantity} * line.quantity);
    }
    for (const auto& line : scheme.materials) {
        const auto material = lineMaterial(line, set);
        if (!material) continue;
        const MaterialPath::Step step(path, *material);
        expandInto(material->productionScheme, order, set, wholePieces(quantity, line.quantity), path);
    }
}

void accumulate(const ProductionScheme& scheme, MaterialList& list, const SubstitutionSet* set,
                double factor, MaterialPath& path) {
    for (const auto& line : scheme.materials) {
        const auto material = lineMaterial(line, set);
        if (!material) continue;
        const double quantity = line.quantity * factor;
        if (material->productionScheme.isEmpty()) {
            const auto entry = std::find_if(list.begin(), list.end(), [&](const MaterialComponent& c) {
                return c.material == material;
            });
            if (entry != list.end())
                entry->quantity += quantity;
            else
                list.emplace_back(material, quantity);
            continue;
        }
        // A semi-finished material counts as what it consists of.
        const MaterialPath::Step step(path, *material);
        accumulate(material->productionScheme, list, set, quantity, path);
    }
}

}  // namespace

std::int32_t pieceCount(double count) {
    // Doubles hold every product of two ints exactly enough to compare.
    if (!(count >= std::numeric_limits<std::int32_t>::min() && count <= std::numeric_limits<std::int32_t>::max()))
        QZ_THROW(std::logic_error, L"Количество деталей [%1%] вне допустимого диапазона", count);
    return static_cast<std::int32_t>(count);
}

void ProductionScheme::collectSubstitutions(SubstitutionSet& set,
                                            const SubstitutionSet* previous) const {
    MaterialPath path;
    collect(*this, set, previous, path);
}

void ProductionScheme::expand(Order& order, const SubstitutionSet* set, std::int32_t quantity) const {
    MaterialPath path;
    expandInto(*this, order, set, quantity, path);
}

void ProductionScheme::accumulateMaterials(MaterialList& list, const SubstitutionSet* set,
                                           double factor) const {
    MaterialPath path;
    accumulate(*this, list, set, factor, path);
}

}  // namespace qz::pvn
