/*
 * Supplies the default values of catalogue records, their copies and the links between them. A
 * clone starts as a memberwise copy and then gets id 0, as does a production scheme held by value,
 * so it does not pass for the original record. Reading a part's label or name may create the part
 * scheme first.
 */
#include "pvn/catalogue.h"

#include <atomic>

#include "tools/translation.h"

namespace qz::pvn {

namespace detail {

std::uint64_t CreationNumber::next() {
    static std::atomic<std::uint64_t> last{0};
    // The atomic increment gives the first object 1 and keeps two threads from drawing the same
    // number.
    return ++last;
}

}  // namespace detail

void MaterialComponentProductionScheme::setMaterial(const std::shared_ptr<Material>& value) {
    material = value;
    // At most one of the two links is set: assigning either, even an empty one, clears the other.
    substitution.reset();
}

void MaterialComponentProductionScheme::setSubstitution(const std::shared_ptr<Substitution>& value) {
    substitution = value;
    material.reset();
}

Substitution::Substitution() : name(tools::translate(L"Не определено")) {}

Material::Material() : name(tools::translate(L"Не определено")), unit(tools::translate(L"шт.")) {}

std::shared_ptr<Material> Material::clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->setId(0);
    copy->productionScheme.setId(0);
    return copy;
}

Item::Item() : name(tools::translate(L"Не определено")) {}

std::shared_ptr<Item> Item::clone() const {
    auto copy = std::make_shared<Item>(*this);
    copy->setId(0);
    copy->productionScheme.setId(0);
    return copy;
}

void Item::accumulateMaterials(double quantity, const SubstitutionSet* set,
                               MaterialList& list) const {
    productionScheme.accumulateMaterials(list, set, quantity);
}

const std::shared_ptr<cutting::PartScheme>& PartProductionScheme::part() {
    if (!partScheme)
        partScheme = cutting::makePartScheme(L"", tools::translate(L"Не определено"), false, 1.0, 1.0);
    return partScheme;
}

std::wstring PartProductionScheme::getPartLabel() { return part()->getLabel(); }

std::wstring PartProductionScheme::getPartName() { return part()->getName(); }

std::shared_ptr<PartProductionScheme> PartProductionScheme::clone() {
    auto copy = std::make_shared<PartProductionScheme>(*this);
    copy->setId(0);
    // Until this line the copy shares the original's part scheme. part() creates one in the
    // original if it had none; the substitutions stay shared.
    copy->partScheme = part()->clone();
    return copy;
}

}  // namespace qz::pvn
