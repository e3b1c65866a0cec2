#pragma once
// The six catalogues as the one catalogue window and controller show them.
// Each is given how its records are edited (the record's dialog) and, for
// substitutions, where a new row's key comes from.
#include <functional>

#include "app/core/catalogues/catalogue_description.h"
#include "app/core/catalogues/catalogue_records.h"
#include "cutting/tool.h"
#include "pvn/catalogue.h"
#include "pvn/sheet_balance.h"

namespace qz::Tavrin::catalogue {

Description itemsCatalogue(bool chooseMode, EditRecord<pvn::Item> edit);
Description materialsCatalogue(bool chooseMode, EditRecord<pvn::Material> edit);
Description partsCatalogue(bool chooseMode, EditRecord<pvn::PartProductionScheme> edit);
// A page only, never hosted by a chooser. Its check box shows the rows without stock.
Description sheetStockCatalogue(EditRecord<pvn::SheetBalance> edit);
constexpr int showZeroStock = 4353;
Description substitutionsCatalogue(bool chooseMode, std::function<int()> newKey);
Description toolsCatalogue(bool chooseMode, EditRecord<cutting::Tool> edit);
// The orders journal, always hosted by its dialog as a chooser: its rows
// (archived first, then by state, ready first, then by code; archived
// orders only while "archiveFilter" is 1, after the check box), Open and
// Delete under numbers of their own, and the dialog's OK button enabled
// like Open.
Description ordersJournal();
namespace journal {
constexpr int deleteOrder = 4097;
constexpr int openOrder = 4098;
constexpr int showArchive = 4099;
constexpr int okButton = 5100;  // the dialog's wxID_OK
}  // namespace journal

}  // namespace qz::Tavrin::catalogue
