/*
 * Sets up the products page by handing the shared panel a catalogue description, record storage
 * for products and the connection.
 */
#include "app/catalogues/items_panel.h"

#include "app/catalogues/catalogue_descriptions.h"
#include "app/catalogues/item_edit_dialog.h"

namespace qz::Tavrin {

ItemsPanel::ItemsPanel(wxWindow* parent, bool chooseMode, const CatalogueDatabase& db)
    : CataloguePanel(parent, chooseMode, catalogue::itemsCatalogue(chooseMode, editItem),
                     std::make_unique<StoredRecords<pvn::ItemClass>>(db), db.data) {}

std::shared_ptr<pvn::Item> ItemsPanel::loadSelected() { return loadSelectedAs<pvn::Item>(); }

// Editing goes through the controller, which was given editItem by way of the description.
void ItemsPanel::editObject(const std::shared_ptr<pvn::Item>& record) { controller().edit(record); }

}  // namespace qz::Tavrin
