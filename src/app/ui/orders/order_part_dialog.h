#pragma once
// The properties of one part of the current order: code, name, board,
// size and rotation as in the parts grid, and the materials of its four
// edges around a picture of the part. Each control writes into the order's
// own part record as the user leaves it; "Закрыть" confirms nothing and
// closing by any means keeps what was written.
#include <memory>

#include "app/ui/orders/order_content_panel.h"
#include "wx/dialog_base.h"

namespace qz::dpm {
class BoolControl;
class LookupControl;
}

namespace qz::Tavrin {

class OrderPartEditDialog : public wx::Dialog {
public:
    // part: a record of the order's parts, which stays there while shown;
    // the material choosers read from context.
    OrderPartEditDialog(pvn::PartComponent* part, AppContext& context);
    ~OrderPartEditDialog() override;

    // Top, left, right, bottom.
    dpm::BoolControl* edgeBox(int edge) const { return edgeBoxes_[edge]; }
    dpm::LookupControl* edgeLookup(int edge) const { return edgeLookups_[edge]; }
    dpm::LookupControl* materialLookup() const { return materialLookup_; }
    dpm::BoolControl* rotationBox() const { return rotationBox_; }
    MaterialsChooser& materialsChooser() const { return materialsChooser_->get(); }
    MaterialsChooser& edgesChooser() const { return edgesChooser_->get(); }

private:
    wxSizer* edgeRow(int edge);

    pvn::PartComponent* part_;
    std::shared_ptr<dpm::PersistentSingleDataSource> source_;
    std::shared_ptr<DeferredMaterialsChooser> materialsChooser_;
    std::shared_ptr<DeferredMaterialsChooser> edgesChooser_;
    wxWindow* edgeParent_ = nullptr;
    dpm::BoolControl* edgeBoxes_[4] = {};
    dpm::LookupControl* edgeLookups_[4] = {};
    dpm::LookupControl* materialLookup_ = nullptr;
    dpm::BoolControl* rotationBox_ = nullptr;
};

}  // namespace qz::Tavrin
