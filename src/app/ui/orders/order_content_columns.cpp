/*
 * Builds the fields through which grids and dialogs read and write an order's lines,
 * substitutions, parts and edges. A field holds no record: it joins a title and a getter with,
 * where the value may change, a setter, and a lookup field adds a chooser and a function that
 * gives the text to show. The functions returning a list fix the order of a grid's columns, while
 * partFields returns the same kind of fields by name for callers that place them one by one.
 */
#include "app/ui/orders/order_content_columns.h"

#include "domains/unit_formats.h"
#include "dpm/property_data_fields.h"
#include "tools/translation.h"

namespace qz::Tavrin {

namespace {

using pvn::ItemComponent;
using pvn::Material;
using pvn::PartComponent;
using pvn::SubstitutionElement;
using tools::translate;

// The text of a material in the substitution, part and edge fields alike; the value behind that
// text remains the shared material itself.
std::wstring materialName(const Material& material) { return material.name; }

}  // namespace

// The first two columns show the same product of the line, once by its name and once by its label,
// and share one chooser. Only the first is given a setter, so the product is replaced there and
// the code follows. Keep that column first: the content page takes it as the front of this list.
Columns itemColumns(std::shared_ptr<dpm::ILookupDataFieldEditor> productsChooser) {
    using ItemLookup = dpm::LookupStringPropertyDataField<ItemComponent, pvn::Item>;
    const auto item = [](const ItemComponent& line) { return line.item; };
    return {std::make_shared<ItemLookup>(
                translate(L"Изделие"), productsChooser, item,
                // The line's setter brings the order's substitutions up to date.
                [](ItemComponent& line, std::shared_ptr<pvn::Item> value) { line.setItem(value); },
                [](const pvn::Item& product) { return product.name; }),
            std::make_shared<ItemLookup>(translate(L"Код"), productsChooser, item, nullptr,
                                         [](const pvn::Item& product) { return product.label; }),
            std::make_shared<dpm::IntPropertyDataField<ItemComponent>>(
                translate(L"Количество"), domains::DisplayUnits::instance().pieces,
                &ItemComponent::getQuantity, &ItemComponent::setQuantity)};
}

// The substitution's name is given a getter only, so the material is the one value of an element
// that changes here.
Columns substitutionColumns(std::shared_ptr<dpm::ILookupDataFieldEditor> materialsChooser) {
    return {std::make_shared<dpm::StringPropertyDataField<SubstitutionElement>>(
                translate(L"Подстановка"), domains::StringDomain{0, 1 << 20},
                &SubstitutionElement::substitutionName),
            std::make_shared<dpm::LookupStringPropertyDataField<SubstitutionElement, Material>>(
                translate(L"Материал"), std::move(materialsChooser),
                [](const SubstitutionElement& element) { return element.material(); },
                [](SubstitutionElement& element, std::shared_ptr<Material> value) {
                    element.setMaterial(value);
                },
                materialName)};
}

// The titles and the part's own names differ: "Длина" is the part's width and "Ширина" its height,
// so a part with width 600 and height 300 is shown as 600 long and 300 wide. The values below fill
// PartFields by position. Label and name have the same type, as do length and width, so swapping
// two of them would still compile and show the wrong value under a title.
PartFields partFields(std::shared_ptr<dpm::ILookupDataFieldEditor> materialsChooser) {
    const auto& units = domains::DisplayUnits::instance();
    const auto& length = domains::LinearUnits::instance().length;
    using Text = dpm::StringPropertyDataField<PartComponent>;
    using Number = dpm::DoublePropertyDataField<PartComponent>;
    return {std::make_shared<dpm::LookupStringPropertyDataField<PartComponent, Material>>(
                translate(L"Материал"), std::move(materialsChooser),
                [](const PartComponent& part) { return part.material; },
                // A board without texture lets the part turn.
                [](PartComponent& part, std::shared_ptr<Material> value) { part.setMaterial(value); },
                materialName),
            std::make_shared<Text>(translate(L"Код"), units.partCodeText, &PartComponent::getLabel,
                                   &PartComponent::setLabel),
            std::make_shared<Text>(translate(L"Наименование"), units.partNameText,
                                   &PartComponent::getName, &PartComponent::setName),
            std::make_shared<Number>(translate(L"Длина"), length, &PartComponent::getWidth,
                                     &PartComponent::setWidth),
            std::make_shared<Number>(translate(L"Ширина"), length, &PartComponent::getHeight,
                                     &PartComponent::setHeight),
            std::make_shared<dpm::IntPropertyDataField<PartComponent>>(
                translate(L"Количество"), units.pieces, &PartComponent::getQuantity,
                &PartComponent::setQuantity),
            std::make_shared<dpm::BoolPropertyDataField<PartComponent>>(
                translate(L"Поворот"), &PartComponent::getRotable, &PartComponent::setRotable)};
}

// The order of the grid's columns is set by this list and not by the order of the members in
// PartFields, so either can change without the other.
Columns partColumns(std::shared_ptr<dpm::ILookupDataFieldEditor> materialsChooser) {
    const PartFields fields = partFields(std::move(materialsChooser));
    return {fields.material, fields.label,    fields.name,   fields.length,
            fields.width,    fields.quantity, fields.rotable};
}

// One function serves any edge, because the pointer to member says which one to read and write.
// The material is stored straight into that member, without a setter of the part. The title is
// translated here, so callers pass it untranslated.
std::shared_ptr<dpm::ILookupDataField> edgeField(const std::wstring& title, EdgeMember edge,
                                                 std::shared_ptr<dpm::ILookupDataFieldEditor> chooser) {
    return std::make_shared<dpm::LookupStringPropertyDataField<PartComponent, Material>>(
        translate(title), std::move(chooser), [edge](const PartComponent& part) { return part.*edge; },
        [edge](PartComponent& part, std::shared_ptr<Material> value) { part.*edge = std::move(value); },
        materialName);
}

// Presence is not stored anywhere: it is whether the edge's pointer is set. The title is empty, so
// the place that shows the box has to name it.
std::shared_ptr<dpm::IBoolDataField> edgePresenceField(EdgeMember edge) {
    return std::make_shared<dpm::BoolPropertyDataField<PartComponent>>(
        L"", [edge](const PartComponent& part) { return static_cast<bool>(part.*edge); },
        [edge](PartComponent& part, bool present) {
            // With no material on the edge, storing true changes nothing and the getter still
            // answers false; the box becomes true once a material is set through edgeField.
            if (!present) (part.*edge).reset();
        });
}

}  // namespace qz::Tavrin
