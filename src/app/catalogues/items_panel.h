#pragma once
// The products catalogue: products (pvn::Item) in the folders of "items",
// kept through the product dialog.
#include <memory>

#include "app/catalogues/record_folder_panel.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin {

class ItemsPanel : public RecordFolderPanel<pvn::ItemClass> {
public:
    ItemsPanel(wxWindow* parent, bool chooseMode);

    static std::wstring typeName() { return L"class qz::Tavrin::ItemsPanel"; }

protected:
    std::shared_ptr<pvn::Item> newRecord() override;
    void markCopy(pvn::Item& copy, const pvn::Item& original) override;
    void fileIn(pvn::Item& record, std::int32_t folderKey) override;
    bool editRecord(const std::shared_ptr<pvn::Item>& record) override;
};

}  // namespace qz::Tavrin
