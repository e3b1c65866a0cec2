/*
 * Looks up, binds and sorts the elements of a set by linear scans that compare substitution
 * pointers, so two substitutions of the same name stay distinct. Reading takes the first match,
 * while assign writes to every match.
 */
#include "pvn/substitution_set.h"

#include <algorithm>

#include "pvn/text_order.h"
#include "tools/errors.h"

namespace qz::pvn {

std::wstring SubstitutionElement::substitutionName() const {
    return substitution ? substitution->name : std::wstring();
}

const SubstitutionElement* SubstitutionSet::element(
    const std::shared_ptr<Substitution>& substitution) const {
    for (const auto& candidate : substitutions)
        if (candidate.substitution == substitution) return &candidate;
    return nullptr;
}

// The reference points into the vector, so it must not be kept across adding or sorting elements.
std::shared_ptr<Material>& SubstitutionSet::find(const std::shared_ptr<Substitution>& substitution) {
    for (auto& candidate : substitutions)
        if (candidate.substitution == substitution) return candidate.material();
    QZ_THROW(std::invalid_argument, L"Не могу найти подстановку");
}

void SubstitutionSet::assign(const std::shared_ptr<Substitution>& substitution,
                             const std::shared_ptr<Material>& material) {
    // Goes on after a match, so that duplicates agree.
    for (auto& candidate : substitutions)
        if (candidate.substitution == substitution) candidate.setMaterial(material);
}

std::shared_ptr<Material> SubstitutionSet::resolve(
    const std::shared_ptr<Substitution>& substitution) const {
    // Without this check an empty argument would match an element that has no substitution and
    // return its material.
    if (!substitution) return nullptr;
    const SubstitutionElement* found = element(substitution);
    return found ? found->material() : nullptr;
}

void SubstitutionSet::sortElements() {
    // Stable, so that elements equal in class and name keep their order and
    // a rebuild gives the same set every time.
    std::stable_sort(substitutions.begin(), substitutions.end(),
                     [](const SubstitutionElement& a, const SubstitutionElement& b) {
                         // An element without substitution sorts as class 0 with an empty name.
                         const std::int32_t classA = a.substitution ? a.substitution->class_ : 0;
                         const std::int32_t classB = b.substitution ? b.substitution->class_ : 0;
                         // Class outranks name: class 0 "Z" comes before class 1 "A".
                         if (classA != classB) return classA < classB;
                         return lessByCodeUnits(a.substitutionName(), b.substitutionName());
                     });
}

std::shared_ptr<Material> resolve(const SubstitutionSet* set,
                                  const std::shared_ptr<Substitution>& substitution) {
    return set ? set->resolve(substitution) : nullptr;
}

}  // namespace qz::pvn
