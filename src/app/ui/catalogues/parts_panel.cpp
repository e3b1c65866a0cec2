/*
 * Sets up the shared catalogue panel for parts: the constructor gives CataloguePanel the
 * description, the stored records and editPart as the editor.
 */
#include "app/ui/catalogues/parts_panel.h"

#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/ui/catalogues/catalogue_context.h"
#include "app/ui/catalogues/part_edit_dialog.h"

namespace qz::Tavrin {

PartsPanel::PartsPanel(wxWindow* parent, bool chooseMode, AppContext& context)
    : CataloguePanel(parent, chooseMode, catalogue::partsCatalogue(chooseMode, editWith(editPart, context)),
                     std::make_unique<StoredRecords<pvn::PartProductionSchemeClass>>(catalogueDatabase(context)), context) {}

std::shared_ptr<pvn::PartProductionScheme> PartsPanel::loadSelected() { return loadSelectedAs<pvn::PartProductionScheme>(); }

// Goes through the controller rather than straight to editPart, which by itself saves nothing.
void PartsPanel::editObject(const std::shared_ptr<pvn::PartProductionScheme>& record) { controller().edit(record); }

}  // namespace qz::Tavrin
