/*
 * Installs the part imports in the context, then gathers the page makers of the catalogues,
 * reports, orders and cut map into one set for the caller.
 */
#include "app/pages/program_pages.h"

#include "app/catalogues/catalogue_pages.h"
#include "app/imports/part_imports.h"
#include "app/reports/report_panel.h"
#include "app/workspace/order_pages.h"
#include "app/workspace/order_task_panel.h"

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
