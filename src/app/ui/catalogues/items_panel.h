#pragma once
// The products catalogue: products (pvn::Item) in the folders of "items",
// kept through the product dialog.
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/ui/catalogues/catalogue_panel.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin {

class ItemsPanel : public CataloguePanel {
public:
    ItemsPanel(wxWindow* parent, bool chooseMode, AppContext& context);

    static std::wstring typeName() { return L"class qz::Tavrin::ItemsPanel"; }
    // The record of the cursor's row, the live one when it is in memory;
    // empty without a row. Database errors reach the caller.
    std::shared_ptr<pvn::Item> loadSelected();
    // The dialog over the record; OK saves it and selects its row.
    void editObject(const std::shared_ptr<pvn::Item>& record);
};

}  // namespace qz::Tavrin
