#pragma once
// The part schemes catalogue: parts (pvn::PartProductionScheme, each with a
// part scheme of its own) in the folders of "parts", listed with their
// board substitution and size and kept through the part dialog; in choose
// mode the content of the parts chooser.
#include <memory>

#include "app/catalogues/record_folder_panel.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin {

class PartsPanel : public RecordFolderPanel<pvn::PartProductionSchemeClass> {
public:
    PartsPanel(wxWindow* parent, bool chooseMode);

    static std::wstring typeName() { return L"class qz::Tavrin::PartsPanel"; }

protected:
    std::shared_ptr<pvn::PartProductionScheme> newRecord() override;
    void markCopy(pvn::PartProductionScheme& copy, const pvn::PartProductionScheme& original) override;
    void fileIn(pvn::PartProductionScheme& record, std::int32_t folderKey) override;
    bool editRecord(const std::shared_ptr<pvn::PartProductionScheme>& record) override;
};

}  // namespace qz::Tavrin
