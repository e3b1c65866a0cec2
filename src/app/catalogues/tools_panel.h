#pragma once
// The cutting machines catalogue: a flat list of machines (cutting::Tool),
// created, opened, copied and deleted through the machine dialog; the kerf
// is shown in millimetres.
#include <memory>

#include "app/catalogues/catalogue_panel.h"
#include "cutting/tool.h"

namespace qz::Tavrin {

class ToolsPanel : public CataloguePanel {
public:
    ToolsPanel(wxWindow* parent, bool chooseMode);

    static std::wstring typeName() { return L"class qz::Tavrin::ToolsPanel"; }
    // The machine of the cursor's row with its trim and cut schemes; empty
    // without a row. Database errors reach the caller.
    std::shared_ptr<cutting::Tool> loadSelected();
    // The dialog over the machine; OK saves it and selects its row.
    void editObject(std::shared_ptr<cutting::Tool> tool);

protected:
    void onCommand(int id) override;
    std::optional<bool> isCommandEnabled(int id) override;
};

}  // namespace qz::Tavrin
