/*
 * Joins the general catalogue page to substitutions, which are edited in the grid itself, so the
 * description receives a key maker instead of a dialog. Leaving the page goes through mayLeave,
 * which has the window store the row under the cursor.
 */
#include "app/ui/catalogues/substitutions_panel.h"

#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/ui/catalogues/catalogue_context.h"
#include "app/ui/catalogues/catalogue_window.h"
#include "persistence/id_support.h"
#include "pvn/pvn_classes.h"

namespace qz::Tavrin {

namespace {

// The key comes from the sequence a substitution object takes its own from.
int newSubstitutionKey() {
    // Asks for the next number under the persistent class's own type name. Another name here would
    // count separately and could give a key that a stored substitution already has.
    return persistence::currentIdGenerator().nextId(pvn::SubstitutionClass::instance().getTypeName());
}

}  // namespace

SubstitutionsPanel::SubstitutionsPanel(wxWindow* parent, bool chooseMode, AppContext& context)
    : CataloguePanel(parent, chooseMode, catalogue::substitutionsCatalogue(chooseMode, newSubstitutionKey),
                     std::make_unique<StoredRecords<pvn::SubstitutionClass>>(catalogueDatabase(context)), context) {}

std::shared_ptr<pvn::Substitution> SubstitutionsPanel::loadSelected() {
    return loadSelectedAs<pvn::Substitution>();
}

bool SubstitutionsPanel::mayLeave() { return window().storeCursorRow(); }

}  // namespace qz::Tavrin
