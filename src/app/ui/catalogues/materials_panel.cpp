/*
 * Sets up the catalogue panel for materials: the constructor passes the choose mode to the base
 * class and to the description, with editMaterial as editor and a record store over the catalogue
 * database, and the other methods forward to inherited ones.
 */
#include "app/ui/catalogues/materials_panel.h"

#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/ui/catalogues/catalogue_context.h"
#include "app/ui/catalogues/material_edit_dialog.h"

namespace qz::Tavrin {

MaterialsPanel::MaterialsPanel(wxWindow* parent, bool chooseMode, AppContext& context)
    : CataloguePanel(parent, chooseMode, catalogue::materialsCatalogue(chooseMode, editWith(editMaterial, context)),
                     std::make_unique<StoredRecords<pvn::MaterialClass>>(catalogueDatabase(context)), context) {}

std::shared_ptr<pvn::Material> MaterialsPanel::loadSelected() { return loadSelectedAs<pvn::Material>(); }

void MaterialsPanel::editObject(const std::shared_ptr<pvn::Material>& record) { controller().edit(record); }

}  // namespace qz::Tavrin
