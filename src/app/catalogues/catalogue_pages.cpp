#include "app/catalogues/catalogue_pages.h"

#include "app/catalogues/items_panel.h"
#include "app/catalogues/materials_panel.h"
#include "app/catalogues/parts_panel.h"
#include "app/catalogues/sheet_balance_panel.h"
#include "app/catalogues/substitutions_panel.h"
#include "app/catalogues/tools_panel.h"
#include "app/shell/command_rules.h"
#include "app/shell/page_makers.h"

namespace qz::Tavrin {

namespace {

template <class Page>
PageMakers::Maker pageMaker() {
    // The database is the application's when the page is made, not when the maker is.
    return [](wxWindow* parent) { return new Page(parent, false, applicationCatalogue()); };
}

}  // namespace

void addCataloguePages(PageMakers& makers) {
    auto& pages = makers.pages;
    pages[commands::items] = pageMaker<ItemsPanel>();
    pages[commands::materials] = pageMaker<MaterialsPanel>();
    pages[commands::parts] = pageMaker<PartsPanel>();
    pages[commands::sheets] = pageMaker<SheetBalancePanel>();
    pages[commands::substitutions] = pageMaker<SubstitutionsPanel>();
    pages[commands::tools] = pageMaker<ToolsPanel>();
}


}  // namespace qz::Tavrin
