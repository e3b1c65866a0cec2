/*
 * Registers a maker for each of six catalogue commands. Registering builds no window and reads no
 * data: a panel is constructed, with its queries, when its maker is called with a parent window.
 */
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
PageMakers::Maker pageMaker(AppContext& context) {
    // The context is captured by reference, so it must outlive the stored makers; false opens the
    // page outside choose mode.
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
