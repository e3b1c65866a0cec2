#pragma once
// The substitutions catalogue: a flat list of substitutions (name and
// material class) edited in place; a row is stored when the cursor leaves
// it, before a new row is added, and before the page is replaced or the
// program ends.
#include <memory>
#include <string>

#include "app/core/catalogues/catalogue_store.h"
#include "app/ui/catalogues/catalogue_panel.h"
#include "app/ui/shell/page_makers.h"
#include "pvn/catalogue.h"

namespace qz::Tavrin {

class SubstitutionsPanel : public CataloguePanel, public IPageGuard {
public:
    SubstitutionsPanel(wxWindow* parent, bool chooseMode, AppContext& context);

    static std::wstring typeName() { return L"class qz::Tavrin::SubstitutionsPanel"; }
    // The substitution of the cursor's row (stored first); empty without a
    // stored row. Database errors reach the caller.
    std::shared_ptr<pvn::Substitution> loadSelected();

    // Commits the cursor's row; false when the database refused it.
    bool mayLeave() override;
};

}  // namespace qz::Tavrin
