#pragma once
// The one chooser of every lookup field: a modal dialog over the catalogue
// panel `Panel` in its choose mode, made by the maker the editor is given
// (which hands the panel what it reads from), or as Panel(parent, true) by
// default. Panel offers:
//   void selectById(std::int32_t key);        // moves its selection to the record
//   std::shared_ptr<R> loadSelected();        // R derives from IdSupport; empty if none
//   static std::wstring typeName();           // its stored type name, a fixed literal
//                                             // such as "class qz::Tavrin::MaterialsPanel"
// Activating a record in the panel ends the dialog with wxID_OK. The editor
// owns its chooser window; the window goes with the editor, or at the
// program's end if the editor outlives it (destroyLookupChoosers).
#include <functional>

#include "dpm/data_field_types.h"
#include "dpm/lookup_chooser.h"
#include "persistence/id_support.h"

namespace qz::dpm {

template <class Panel>
class LookupDataFieldEditor : public ILookupDataFieldEditor {
public:
    // makePanel: the panel in its choose mode as a child of the given dialog.
    using PanelMaker = std::function<Panel*(wxWindow* parent)>;

    LookupDataFieldEditor()
        : LookupDataFieldEditor([](wxWindow* parent) { return new Panel(parent, true); }) {}
    explicit LookupDataFieldEditor(const PanelMaker& makePanel)
        : window_(new LookupChooserDialog(Panel::typeName())) {
        panel = makePanel(window_.get());  // a child of the dialog, destroyed with it
        window_.get()->placePanel(panel);
    }

    // Opens at the current record (the panel's own selection when value is
    // empty). Cancelled, or the window gone at the program's end: false,
    // value unchanged. Chosen: value becomes the panel's record. Errors of
    // the panel reach the caller.
    bool chooseValue(LookupValue& value) override {
        LookupChooserDialog* shown = window_.get();
        if (!shown || !panel) return false;
        shown->Enable();
        if (value) panel->selectById(value->getId());
        if (!shown->showChooser()) return false;
        value = panel->loadSelected();
        return true;
    }

    // The chooser window; it exists until the editor goes or the program ends.
    LookupChooserDialog& dialog() const { return *window_.get(); }

    wxWeakRef<Panel> panel;

private:
    ChooserWindow window_;
};

}  // namespace qz::dpm
