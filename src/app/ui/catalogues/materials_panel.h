#pragma once
// The materials and hardware catalogue: boards, edgings, hardware and
// semi-finished products (pvn::Material) in the folders of "materials",
// kept through the material dialog; in choose mode the content of every
// material chooser.
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/ui/catalogues/catalogue_panel.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin {

class MaterialsPanel : public CataloguePanel {
public:
    MaterialsPanel(wxWindow* parent, bool chooseMode, AppContext& context);

    static std::wstring typeName() { return L"class qz::Tavrin::MaterialsPanel"; }
    // The record of the cursor's row, the live one when it is in memory;
    // empty without a row. Database errors reach the caller.
    std::shared_ptr<pvn::Material> loadSelected();
    // The dialog over the record; OK saves it and selects its row.
    void editObject(const std::shared_ptr<pvn::Material>& record);
};

}  // namespace qz::Tavrin
