/*
 * Supplies the SQL texts for rows and counts, chiefly where a catalogue's data spans several
 * joined tables. Names between question marks are parameters, given their values when a query
 * runs.
 */
#include "app/core/catalogues/catalogue_queries.h"

namespace qz::Tavrin::queries {

const wchar_t* const parts =
    L"select PartProductionScheme.id, PartScheme.label, PartScheme.name, PartScheme.width, "
    L"PartScheme.height, PartScheme.rotable, Substitution.name as material from (PartScheme "
    L"inner join PartProductionScheme on PartScheme.id = PartProductionScheme.partId) left join "
    L"Substitution on PartProductionScheme.materialId = Substitution.id where "
    L"PartProductionScheme.rubricId = ?rubricId? order by PartScheme.label, PartScheme.name";

// A stock row without its material is still listed, with no name, but one without its batch or
// sheet scheme is dropped. At ?allFilter? 0 only quantities above 0 pass; at 1 the second test
// holds for each row.
const wchar_t* const sheetStock =
    L"SELECT SheetBalance.id, SheetBalance.freeForUse, Material.name, SheetScheme.label, "
    L"SheetScheme.width, SheetScheme.height, SheetBatchScheme.quantity FROM ((\t"
    L"SheetBalance LEFT JOIN Material ON Material.id = SheetBalance.materialId\t) "
    L"INNER JOIN SheetBatchScheme ON SheetBatchScheme.id = SheetBalance.sheetBatchId ) "
    L"INNER JOIN SheetScheme ON SheetScheme.id = SheetBatchScheme.sheetSchemeId "
    L"WHERE SheetScheme.rubricId = ?rubricId? AND (SheetBatchScheme.quantity > 0 OR "
    L"?allFilter? > 0) ORDER BY name, SheetScheme.label, width, height";

// Since zero quantities count, a folder that looks empty on the page can still refuse deletion.
const wchar_t* const sheetStockInFolder =
    L"SELECT COUNT(SheetBalance.id) AS idCount FROM SheetScheme, SheetBatchScheme, SheetBalance "
    L"WHERE SheetScheme.rubricId = ?rubricId? AND SheetBatchScheme.sheetSchemeId = SheetScheme.id "
    L"AND SheetBalance.sheetBatchId = SheetBatchScheme.id";

// Joined to another term by "and", this text needs parentheses around its "or".
const wchar_t* const ordersShown = L"archive = 0 or archive = ?archiveFilter?";

std::wstring recordsInFolder(const std::wstring& table) {
    return L"SELECT COUNT(id) AS idCount FROM " + table + L" WHERE rubricId = ?rubricId?";
}

}  // namespace qz::Tavrin::queries
