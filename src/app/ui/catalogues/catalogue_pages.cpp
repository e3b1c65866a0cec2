/*
 * Fills the main frame's table of page makers with one factory for each catalogue command. No
 * panel is built at registration; it is built when a stored factory is called with a parent
 * window.
 */
#include "app/ui/catalogues/catalogue_pages.h"

#include "app/core/shell/command_rules.h"
#include "app/ui/catalogues/items_panel.h"
#include "app/ui/catalogues/materials_panel.h"
#include "app/ui/catalogues/parts_panel.h"
#include "app/ui/catalogues/sheet_balance_panel.h"
#include "app/ui/catalogues/substitutions_panel.h"
#include "app/ui/catalogues/tools_panel.h"
#include "app/ui/shell/page_makers.h"

namespace qz::Tavrin {

namespace {

template <class Page>
PageMakers::Maker pageMaker(AppContext& context) {
    // The lambda keeps the context by reference, so the context must outlive every maker stored
    // from here.
    return [&context](wxWindow* parent) { return new Page(parent, false, context); };
}

}  // namespace

void addCataloguePages(PageMakers& makers, AppContext& context) {
    auto& pages = makers.pages;
    pages[commands::items] = pageMaker<ItemsPanel>(context);
    pages[commands::materials] = pageMaker<MaterialsPanel>(context);
    pages[commands::parts] = pageMaker<PartsPanel>(context);
    pages[commands::sheets] = pageMaker<SheetBalancePanel>(context);
    pages[commands::substitutions] = pageMaker<SubstitutionsPanel>(context);
    pages[commands::tools] = pageMaker<ToolsPanel>(context);
}

}  // namespace qz::Tavrin
