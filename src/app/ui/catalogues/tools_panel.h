#pragma once
// The cutting machines catalogue: a flat list of machines (cutting::Tool),
// created, opened, copied and deleted through the machine dialog; the kerf
// is shown in millimetres.
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/ui/catalogues/catalogue_panel.h"
#include "cutting/cutting_classes.h"

namespace qz::Tavrin {

class ToolsPanel : public CataloguePanel {
public:
    ToolsPanel(wxWindow* parent, bool chooseMode, AppContext& context);

    static std::wstring typeName() { return L"class qz::Tavrin::ToolsPanel"; }
    // The record of the cursor's row, the live one when it is in memory;
    // empty without a row. Database errors reach the caller.
    std::shared_ptr<cutting::Tool> loadSelected();
    // The dialog over the record; OK saves it and selects its row.
    void editObject(const std::shared_ptr<cutting::Tool>& record);
};

}  // namespace qz::Tavrin
