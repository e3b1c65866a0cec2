/*
 * Hands the context to the part imports, then lets the catalogue, report, order and cut map
 * modules each add to one PageMakers, which goes back to the caller.
 */
#include "app/ui/pages/program_pages.h"

#include "app/ui/catalogues/catalogue_pages.h"
#include "app/ui/cut_map/order_task_panel.h"
#include "app/ui/imports/part_imports.h"
#include "app/ui/orders/order_pages.h"
#include "app/ui/reports/report_panel.h"

namespace qz::Tavrin {

PageMakers supplyProgramWindows(AppContext& context) {
    installPartImports(context);
    PageMakers makers;
    addCataloguePages(makers, context);
    addReportPages(makers, context);
    addOrderPages(makers, context);
    addCutMapPage(makers, context);
    return makers;
}

}  // namespace qz::Tavrin
