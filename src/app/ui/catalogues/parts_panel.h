#pragma once
// The part schemes catalogue: parts (pvn::PartProductionScheme, each with a
// part scheme of its own) in the folders of "parts", listed with their
// board substitution and size and kept through the part dialog; in choose
// mode the content of the parts chooser.
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/ui/catalogues/catalogue_panel.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin {

class PartsPanel : public CataloguePanel {
public:
    PartsPanel(wxWindow* parent, bool chooseMode, AppContext& context);

    static std::wstring typeName() { return L"class qz::Tavrin::PartsPanel"; }
    // The record of the cursor's row, the live one when it is in memory;
    // empty without a row. Database errors reach the caller.
    std::shared_ptr<pvn::PartProductionScheme> loadSelected();
    // The dialog over the record; OK saves it and selects its row.
    void editObject(const std::shared_ptr<pvn::PartProductionScheme>& record);
};

}  // namespace qz::Tavrin
