#pragma once
// A catalogue chooser made when it is first needed: a page can be built
// before the database is open (the content page after an import named on
// the command line), and the chooser's panel reads the database when made.
#include <memory>

#include "app/ui/catalogues/catalogue_chooser.h"

namespace qz::Tavrin {

template <class Panel>
class DeferredChooser : public dpm::ILookupDataFieldEditor {
public:
    using Chooser = dpm::LookupDataFieldEditor<Panel>;

    // The panel reads from context.
    explicit DeferredChooser(AppContext& context) : context_(context) {}

    bool chooseValue(dpm::LookupValue& value) override { return get().chooseValue(value); }

    // The chooser, made now if it was not yet.
    Chooser& get() {
        if (!chooser_) chooser_ = std::make_unique<Chooser>(choosingPanelMaker<Panel>(context_));
        return *chooser_;
    }

private:
    AppContext& context_;
    std::unique_ptr<Chooser> chooser_;
};

}  // namespace qz::Tavrin
