/*
 * Sets up the catalogue panel for products: the constructor gives the base class the catalogue's
 * description with editItem as its editor and a record store over the catalogue database, and the
 * other two methods forward to inherited ones.
 */
#include "app/ui/catalogues/items_panel.h"

#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/ui/catalogues/catalogue_context.h"
#include "app/ui/catalogues/item_edit_dialog.h"

namespace qz::Tavrin {

ItemsPanel::ItemsPanel(wxWindow* parent, bool chooseMode, AppContext& context)
    : CataloguePanel(parent, chooseMode, catalogue::itemsCatalogue(chooseMode, editWith(editItem, context)),
                     std::make_unique<StoredRecords<pvn::ItemClass>>(catalogueDatabase(context)), context) {}

std::shared_ptr<pvn::Item> ItemsPanel::loadSelected() { return loadSelectedAs<pvn::Item>(); }

void ItemsPanel::editObject(const std::shared_ptr<pvn::Item>& record) { controller().edit(record); }

}  // namespace qz::Tavrin
