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

void registerCataloguePages() {
    auto& pages = pageMakers().pages;
    pages[commands::items] = [](wxWindow* parent) { return new ItemsPanel(parent, false); };
    pages[commands::materials] = [](wxWindow* parent) { return new MaterialsPanel(parent, false); };
    pages[commands::parts] = [](wxWindow* parent) { return new PartsPanel(parent, false); };
    pages[commands::sheets] = [](wxWindow* parent) { return new SheetBalancePanel(parent); };
    pages[commands::substitutions] = [](wxWindow* parent) {
        return new SubstitutionsPanel(parent, false);
    };
    pages[commands::tools] = [](wxWindow* parent) { return new ToolsPanel(parent, false); };
}

}  // namespace qz::Tavrin
