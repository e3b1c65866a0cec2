#pragma once
// The part dialog: code, name, size and rotation of a catalogue part's
// part scheme, the substitution it is cut from and the edge band of each
// side. An edge is set only by choosing it; its check box clears it.
#include <memory>

#include "app/core/catalogues/catalogue_description.h"
#include "app/ui/catalogues/record_dialog.h"
#include "pvn/catalogue.h"

namespace qz::dpm {
class PersistentSingleDataSource;
class ILookupDataFieldEditor;
}  // namespace qz::dpm

namespace qz::Tavrin {

class AppContext;

class PartEditDialog : public RecordDialog {
public:
    // A record without part scheme gets one ("Не определено", 1 × 1).
    PartEditDialog(std::shared_ptr<pvn::PartProductionScheme> record, AppContext& context);
    ~PartEditDialog() override;

    const std::shared_ptr<pvn::PartProductionScheme>& record() const { return record_; }

private:
    void createEdgeBox(wxSizer* sizer);

    std::shared_ptr<pvn::PartProductionScheme> record_;
    std::shared_ptr<dpm::PersistentSingleDataSource> source_;
    std::shared_ptr<dpm::ILookupDataFieldEditor> edgeChooser_;
};

// Shows the dialog over the part; true on OK. Any other end puts the part
// and its part scheme back as they were.
// onOk: asked on OK, as editInDialog says.
bool editPart(const std::shared_ptr<pvn::PartProductionScheme>& part, AppContext& context,
              const catalogue::OkStep& onOk = {});

}  // namespace qz::Tavrin
