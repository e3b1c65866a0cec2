#pragma once
// The chooser of a lookup field over a catalogue page in its choose mode,
// the page reading from the given context.
#include <memory>

#include "dpm/lookup_data_field_editor.h"

namespace qz::Tavrin {

class AppContext;

// Panel: a catalogue page, Panel(parent, chooseMode, context).
template <class Panel>
typename dpm::LookupDataFieldEditor<Panel>::PanelMaker choosingPanelMaker(AppContext& context) {
    return [&context](wxWindow* parent) { return new Panel(parent, true, context); };
}

template <class Panel>
std::shared_ptr<dpm::LookupDataFieldEditor<Panel>> catalogueChooser(AppContext& context) {
    return std::make_shared<dpm::LookupDataFieldEditor<Panel>>(choosingPanelMaker<Panel>(context));
}

}  // namespace qz::Tavrin
