#pragma once
// The data fields over the current order's records that the content page's
// grids and the part dialog show: product lines, substitution elements and
// parts with their edges.
#include <memory>
#include <vector>

#include "dpm/data_field_types.h"
#include "pvn/order.h"

namespace qz::Tavrin {

using Columns = std::vector<std::shared_ptr<dpm::IDataField>>;

// "Изделие" (chosen through productsChooser), "Код", "Количество".
Columns itemColumns(std::shared_ptr<dpm::ILookupDataFieldEditor> productsChooser);
// "Подстановка", "Материал".
Columns substitutionColumns(std::shared_ptr<dpm::ILookupDataFieldEditor> materialsChooser);

struct PartFields {
    std::shared_ptr<dpm::ILookupDataField> material;
    std::shared_ptr<dpm::IStringDataField> label;
    std::shared_ptr<dpm::IStringDataField> name;
    std::shared_ptr<dpm::IDoubleDataField> length;
    std::shared_ptr<dpm::IDoubleDataField> width;
    std::shared_ptr<dpm::IIntDataField> quantity;
    std::shared_ptr<dpm::IBoolDataField> rotable;
};
PartFields partFields(std::shared_ptr<dpm::ILookupDataFieldEditor> materialsChooser);
// The parts grid: material, code, name, length, width, quantity, rotation.
Columns partColumns(std::shared_ptr<dpm::ILookupDataFieldEditor> materialsChooser);

// One edge of a part: the material glued to it, and whether there is one.
// Unchecking removes the material; checking alone adds none.
using EdgeMember = std::shared_ptr<pvn::Material> pvn::PartComponent::*;
std::shared_ptr<dpm::ILookupDataField> edgeField(const std::wstring& title, EdgeMember edge,
                                                 std::shared_ptr<dpm::ILookupDataFieldEditor> chooser);
std::shared_ptr<dpm::IBoolDataField> edgePresenceField(EdgeMember edge);

}  // namespace qz::Tavrin
