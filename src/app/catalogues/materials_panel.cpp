/*
 * Sets up the materials page in the same way for its own record type: description, storage and
 * connection go to the shared panel.
 */
#include "app/catalogues/materials_panel.h"

#include "app/catalogues/catalogue_descriptions.h"
#include "app/catalogues/material_edit_dialog.h"

namespace qz::Tavrin {

// chooseMode is passed twice, to the panel and to the description.
MaterialsPanel::MaterialsPanel(wxWindow* parent, bool chooseMode, const CatalogueDatabase& db)
    : CataloguePanel(parent, chooseMode, catalogue::materialsCatalogue(chooseMode, editMaterial),
                     std::make_unique<StoredRecords<pvn::MaterialClass>>(db), db.data) {}

std::shared_ptr<pvn::Material> MaterialsPanel::loadSelected() { return loadSelectedAs<pvn::Material>(); }

void MaterialsPanel::editObject(const std::shared_ptr<pvn::Material>& record) { controller().edit(record); }

}  // namespace qz::Tavrin
