#pragma once
// The materials and hardware catalogue: boards, edgings, hardware and
// semi-finished products (pvn::Material) in the folders of "materials",
// kept through the material dialog; in choose mode the content of every
// material chooser.
#include <memory>

#include "app/catalogues/record_folder_panel.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin {

class MaterialsPanel : public RecordFolderPanel<pvn::MaterialClass> {
public:
    MaterialsPanel(wxWindow* parent, bool chooseMode);

    static std::wstring typeName() { return L"class qz::Tavrin::MaterialsPanel"; }

protected:
    std::shared_ptr<pvn::Material> newRecord() override;
    void markCopy(pvn::Material& copy, const pvn::Material& original) override;
    void fileIn(pvn::Material& record, std::int32_t folderKey) override;
    bool editRecord(const std::shared_ptr<pvn::Material>& record) override;
};

}  // namespace qz::Tavrin
