#pragma once
// The one chooser of every lookup field: a modal dialog over the catalogue
// panel `Panel` in its choose mode. Panel offers:
//   Panel(wxWindow* parent, bool chooseMode);
//   void selectById(std::int32_t key);        // moves its selection to the record
//   std::shared_ptr<R> loadSelected();        // R derives from IdSupport; empty if none
//   static std::wstring typeName();           // its stored type name, a fixed literal
//                                             // such as "class qz::Tavrin::MaterialsPanel"
// Activating a record in the panel ends the dialog with wxID_OK.
#include "dpm/data_field_types.h"
#include "dpm/lookup_chooser.h"
#include "persistence/id_support.h"

namespace qz::dpm {

template <class Panel>
class LookupDataFieldEditor : public LookupChooserDialog, public ILookupDataFieldEditor {
public:
    LookupDataFieldEditor() : LookupChooserDialog(Panel::typeName()) {
        panel = new Panel(this, true);  // a child of the dialog, destroyed with it
        placePanel(panel);
    }

    // Opens at the current record (the panel's own selection when value is
    // empty). Cancelled: false, value unchanged. Chosen: value becomes the
    // panel's record. Errors of the panel reach the caller.
    bool chooseValue(LookupValue& value) override {
        Enable();
        if (value) panel->selectById(value->getId());
        if (!showChooser()) return false;
        value = panel->loadSelected();
        return true;
    }

    Panel* panel;
};

}  // namespace qz::dpm
