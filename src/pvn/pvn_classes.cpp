/*
 * Ties the members of the production model to stored field names. A build method names the
 * ancestor descriptor, if there is one, and pairs strings with member pointers or getters;
 * newInstance makes an empty object of the described type. Descriptors nest as template arguments:
 * plain for members held by value, inside SPClass or WPClass for pointers, inside VectorClass or
 * the map for containers. The strings belong to the stored formats, so a C++ member may be renamed
 * while its string must stay.
 */
#include "pvn/pvn_classes.h"

namespace qz::pvn {

using meta::BoolClass;
using meta::DoubleClass;
using meta::IntClass;
using meta::SPClass;
using meta::StringClass;
using meta::VectorClass;
using meta::WPClass;
using persistence::IdSupportClass;

// Goes through the records first, then the pointer, vector and map descriptors made from them. The
// returned references are dropped, as the calls are made for their effect. A new record needs a
// line here besides its entry in the header and its two methods below.
void registerClasses() {
    ItemClass::instance();
    MaterialClass::instance();
    SubstitutionClass::instance();
    PartProductionSchemeClass::instance();
    ProductionSchemeClass::instance();
    MaterialComponentClass::instance();
    MaterialComponentProductionSchemeClass::instance();
    PartComponentProductionSchemeClass::instance();
    SubstitutionElementClass::instance();
    SubstitutionSetClass::instance();
    ItemComponentClass::instance();
    PartComponentClass::instance();
    OrderClass::instance();
    OrderTaskClass::instance();
    SheetBalanceClass::instance();
    OffcutSheetBalanceClass::instance();
    SPClass<ItemClass>::instance();
    SPClass<MaterialClass>::instance();
    SPClass<SubstitutionClass>::instance();
    SPClass<SubstitutionSetClass>::instance();
    SPClass<PartProductionSchemeClass>::instance();
    SPClass<OrderClass>::instance();
    WPClass<OrderClass>::instance();
    SPClass<OrderTaskClass>::instance();
    SPClass<SheetBalanceClass>::instance();
    VectorClass<SubstitutionElementClass>::instance();
    VectorClass<ItemComponentClass>::instance();
    VectorClass<PartComponentClass>::instance();
    VectorClass<OffcutSheetBalanceClass>::instance();
    VectorClass<MaterialComponentClass>::instance();
    VectorClass<MaterialComponentProductionSchemeClass>::instance();
    VectorClass<PartComponentProductionSchemeClass>::instance();
    VectorClass<cutting::PartBatchSchemeClass>::instance();
    VectorClass<SPClass<cutting::SheetBatchSchemeClass>>::instance();
    OrderTaskReferenceMapClass::instance();
}

// The object leaves as a void pointer from new, so whoever takes it must cast it back to Item
// before deleting it. The other newInstance methods do the same with their own types.
void* ItemClass::newInstance() const { return new Item(); }
void ItemClass::build() {
    addAncestor<IdSupportClass>();
    addField<StringClass>(L"label", &Item::label);
    addField<StringClass>(L"name", &Item::name);
    addField<DoubleClass>(L"cost", &Item::cost);
    addField<IntClass>(L"rubricId", &Item::rubricId);
    // Held by value, hence no SPClass: an item has a scheme from the start, if only an empty one.
    addField<ProductionSchemeClass>(L"productionScheme", &Item::productionScheme);
}

void* MaterialClass::newInstance() const { return new Material(); }
void MaterialClass::build() {
    addAncestor<IdSupportClass>();
    addField<StringClass>(L"label", &Material::label);
    addField<StringClass>(L"externalLabel", &Material::externalLabel);
    addField<StringClass>(L"name", &Material::name);
    addField<IntClass>(L"class_", &Material::class_);
    addField<StringClass>(L"unit", &Material::unit);
    addField<DoubleClass>(L"cost", &Material::cost);
    addField<IntClass>(L"rubricId", &Material::rubricId);
    addField<BoolClass>(L"texture", &Material::texture);
    addField<IntClass>(L"offcutMode", &Material::offcutMode);
    addField<DoubleClass>(L"minOffcutWidth", &Material::minOffcutWidth);
    addField<DoubleClass>(L"minOffcutHeight", &Material::minOffcutHeight);
    // The lines of this scheme point to materials again, so the descriptors form a cycle, closed
    // through SPClass. The data must not: the walks over a scheme throw std::logic_error when a
    // material contains itself.
    addField<ProductionSchemeClass>(L"productionScheme", &Material::productionScheme);
}

void* SubstitutionClass::newInstance() const { return new Substitution(); }
void SubstitutionClass::build() {
    addAncestor<IdSupportClass>();
    addField<StringClass>(L"name", &Substitution::name);
    addField<IntClass>(L"class_", &Substitution::class_);
    addField<DoubleClass>(L"cost", &Substitution::cost);
}

void* PartProductionSchemeClass::newInstance() const { return new PartProductionScheme(); }
void PartProductionSchemeClass::build() {
    addAncestor<IdSupportClass>();
    // The stored name is part although the member is partScheme.
    addField<SPClass<cutting::PartSchemeClass>>(L"part", &PartProductionScheme::partScheme);
    // The material and the four edges are substitutions here, not materials. Expanding a scheme
    // resolves them through a substitution set, and an unset or unbound one gives an empty
    // pointer.
    addField<SPClass<SubstitutionClass>>(L"material", &PartProductionScheme::material);
    addField<SPClass<SubstitutionClass>>(L"leftEdge", &PartProductionScheme::leftEdge);
    addField<SPClass<SubstitutionClass>>(L"rightEdge", &PartProductionScheme::rightEdge);
    addField<SPClass<SubstitutionClass>>(L"topEdge", &PartProductionScheme::topEdge);
    addField<SPClass<SubstitutionClass>>(L"bottomEdge", &PartProductionScheme::bottomEdge);
    addField<IntClass>(L"rubricId", &PartProductionScheme::rubricId);
}

// Held by value in its owner: no ancestor, so no key of its own is stored.
void* ProductionSchemeClass::newInstance() const { return new ProductionScheme(); }
// Both vectors being empty has a meaning: a material with such a scheme is a plain one and is
// counted itself, while any line makes it semi-finished and it is counted as its contents.
void ProductionSchemeClass::build() {
    addField<VectorClass<MaterialComponentProductionSchemeClass>>(L"materials",
                                                                  &ProductionScheme::materials);
    addField<VectorClass<PartComponentProductionSchemeClass>>(L"parts", &ProductionScheme::parts);
}

void* MaterialComponentClass::newInstance() const { return new MaterialComponent(); }
void MaterialComponentClass::build() {
    addField<SPClass<MaterialClass>>(L"material", &MaterialComponent::material);
    // A double, since a line may need a fraction of a unit. Expanding into parts cuts a
    // semi-finished material to whole pieces, so 3 products at 0.5 give 1 piece, while
    // accumulating materials goes on with 1.5.
    addField<DoubleClass>(L"quantity", &MaterialComponent::quantity);
}

void* MaterialComponentProductionSchemeClass::newInstance() const {
    return new MaterialComponentProductionScheme();
}
void MaterialComponentProductionSchemeClass::build() {
    // The ancestor brings material and quantity. Walks that are given a set look at the
    // substitution first and fall back to material only when the set has no element for it.
    addAncestor<MaterialComponentClass>();
    addField<SPClass<SubstitutionClass>>(L"substitution",
                                         &MaterialComponentProductionScheme::substitution);
}

void* PartComponentProductionSchemeClass::newInstance() const {
    return new PartComponentProductionScheme();
}
void PartComponentProductionSchemeClass::build() {
    // Shared, not copied, because an order merges parts by the identity of the catalogue's part
    // scheme.
    addField<SPClass<PartProductionSchemeClass>>(L"part", &PartComponentProductionScheme::part);
    addField<IntClass>(L"quantity", &PartComponentProductionScheme::quantity);
}

void* SubstitutionElementClass::newInstance() const { return new SubstitutionElement(); }
void SubstitutionElementClass::build() {
    addField<SPClass<SubstitutionClass>>(L"substitution", &SubstitutionElement::substitution);
    // The member is private and reached through the friend declaration in SubstitutionElement; the
    // stored name has no underscore.
    addField<SPClass<MaterialClass>>(L"material", &SubstitutionElement::material_);
}

void* SubstitutionSetClass::newInstance() const { return new SubstitutionSet(); }
void SubstitutionSetClass::build() {
    addAncestor<IdSupportClass>();
    addField<VectorClass<SubstitutionElementClass>>(L"substitutions", &SubstitutionSet::substitutions);
}

void* ItemComponentClass::newInstance() const { return new ItemComponent(); }
void ItemComponentClass::build() {
    addField<SPClass<ItemClass>>(L"item", &ItemComponent::item);
    // A weak pointer, because the order holds its item lines by value: a shared one would make the
    // order own itself and never be freed.
    addField<WPClass<OrderClass>>(L"order", &ItemComponent::order);
    addField<IntClass>(L"quantity", &ItemComponent::quantity);
    addField<SPClass<SubstitutionSetClass>>(L"substitutionSet", &ItemComponent::substitutionSet);
}

void* PartComponentClass::newInstance() const { return new PartComponent(); }
void PartComponentClass::build() {
    // Adds to the cutting part batch the materials themselves, under the same five names that
    // PartProductionScheme uses for substitutions.
    addAncestor<cutting::PartBatchSchemeClass>();
    addField<SPClass<MaterialClass>>(L"material", &PartComponent::material);
    addField<SPClass<MaterialClass>>(L"leftEdge", &PartComponent::leftEdge);
    addField<SPClass<MaterialClass>>(L"rightEdge", &PartComponent::rightEdge);
    addField<SPClass<MaterialClass>>(L"topEdge", &PartComponent::topEdge);
    addField<SPClass<MaterialClass>>(L"bottomEdge", &PartComponent::bottomEdge);
}

void* OrderClass::newInstance() const { return new Order(); }
void OrderClass::build() {
    addAncestor<IdSupportClass>();
    addField<BoolClass>(L"archive", &Order::archive);
    addField<IntClass>(L"state", &Order::state);
    addField<StringClass>(L"label", &Order::label);
    addField<StringClass>(L"customer", &Order::customer);
    addField<VectorClass<ItemComponentClass>>(L"items", &Order::items);
    addField<VectorClass<PartComponentClass>>(L"parts", &Order::parts);
    addField<SPClass<SubstitutionSetClass>>(L"substitutionSet", &Order::substitutionSet);
    addField<OrderTaskReferenceMapClass>(L"tasks", &Order::tasks);
    addField<BoolClass>(L"commonSubstitutionSet", &Order::commonSubstitutionSet);
    addField<VectorClass<OffcutSheetBalanceClass>>(L"offcutSheets", &Order::offcutSheets);
    addProperty<VectorClass<MaterialComponentClass>>(L"materials", &Order::materials);
}

void* OrderTaskClass::newInstance() const { return new OrderTask(); }
void OrderTaskClass::build() {
    addAncestor<cutting::TaskClass>();
    addField<SPClass<MaterialClass>>(L"material", &OrderTask::material);
    addField<VectorClass<cutting::PatternBatchClass>>(L"patterns", &OrderTask::patterns);
    // From here on the entries are bound to const methods instead of data members: the figures are
    // worked out when read, and there is no member to set them through.
    addProperty<IntClass>(L"totalPatternsQuantity", &OrderTask::totalPatternsQuantity);
    addProperty<IntClass>(L"totalSheetQuantity", &OrderTask::totalSheetQuantity);
    addProperty<DoubleClass>(L"totalPatternsArea", &OrderTask::totalPatternsArea);
    addProperty<DoubleClass>(L"totalTrimCutArea", &OrderTask::totalTrimCutArea);
    addProperty<DoubleClass>(L"totalPartsArea", &OrderTask::totalPartsArea);
    addProperty<DoubleClass>(L"totalPatternPartsArea", &OrderTask::totalPatternPartsArea);
    addProperty<DoubleClass>(L"totalOffcutsArea", &OrderTask::totalOffcutsArea);
    addProperty<DoubleClass>(L"totalQuality", &OrderTask::totalQuality);
    addProperty<DoubleClass>(L"totalFreeQuality", &OrderTask::totalFreeQuality);
    addProperty<DoubleClass>(L"totalTrueQuality", &OrderTask::totalTrueQuality);
    addProperty<DoubleClass>(L"totalTrueFreeQuality", &OrderTask::totalTrueFreeQuality);
    addProperty<DoubleClass>(L"totalCutLength", &OrderTask::totalCutLength);
    // Bound to the wrapper because partsBalance takes an argument, which a plain getter has no
    // place for. A part with 5 pieces demanded and 5 placed is therefore listed with 0 instead of
    // being left out.
    addProperty<VectorClass<cutting::PartBatchSchemeClass>>(L"partsBalance",
                                                            &OrderTask::partsBalanceWithZero);
    addProperty<VectorClass<SPClass<cutting::SheetBatchSchemeClass>>>(L"sheets",
                                                                     &OrderTask::usedSheets);
}

void* SheetBalanceClass::newInstance() const { return new SheetBalance(); }
void SheetBalanceClass::build() {
    addAncestor<IdSupportClass>();
    addField<SPClass<cutting::SheetBatchSchemeClass>>(L"sheetBatch", &SheetBalance::sheetBatch);
    // Holds the number of a SheetBalance::Class value, 0 for a stock sheet and 1 for an offcut, so
    // the enumerators must keep their values.
    addField<IntClass>(L"class_", &SheetBalance::class_);
    addField<SPClass<MaterialClass>>(L"material", &SheetBalance::material);
    addField<BoolClass>(L"freeForUse", &SheetBalance::freeForUse);
}

void* OffcutSheetBalanceClass::newInstance() const { return new OffcutSheetBalance(); }
// Has no ancestor and so no key of its own; the keyed record is the SheetBalance it points to.
void OffcutSheetBalanceClass::build() {
    addField<SPClass<SheetBalanceClass>>(L"sheetBalance", &OffcutSheetBalance::sheetBalance);
    addField<IntClass>(L"quantity", &OffcutSheetBalance::quantity);
}

}  // namespace qz::pvn
