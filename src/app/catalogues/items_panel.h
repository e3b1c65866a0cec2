#pragma once
// The products catalogue: products (pvn::Item) in the folders of "items".
// Add, Open and Copy wait for the product dialog; until it comes their tools
// stay disabled.
#include <memory>

#include "app/catalogues/folder_panel.h"
#include "pvn/catalogue.h"

namespace qz::Tavrin {

class ItemsPanel : public FolderCataloguePanel {
public:
    ItemsPanel(wxWindow* parent, bool chooseMode);

    static std::wstring typeName() { return L"class qz::Tavrin::ItemsPanel"; }
    // The product of the cursor's row, the live one when it is in memory;
    // empty without a row. Database errors reach the caller.
    std::shared_ptr<pvn::Item> loadSelected();

protected:
    void onRecordCommand(int id) override;
    void moveSelectedRecord(std::int32_t folderKey) override;
    bool hasRecordDialog() const override { return false; }
};

}  // namespace qz::Tavrin
