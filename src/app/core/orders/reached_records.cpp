/*
 * Refreshes the catalogue records an order depends on, within the work already running on the
 * database connection. The order's parts and patterns are walked first and their records gathered
 * in sets, so a material shared by twenty parts is read once. Only then is each set read into the
 * objects already in memory. A separate test tells by type name which classes belong to the sheet
 * stock.
 */
#include "app/core/orders/reached_records.h"

#include <set>

#include "pvn/pvn_classes.h"
#include "tools/logger.h"
#include "tools/text.h"

namespace qz::Tavrin {
namespace {

template <class Record>
void note(std::set<std::shared_ptr<Record>>& records, const std::shared_ptr<Record>& record) {
    // A key of 0 means there is no stored row to ask for; peekId() looks at the key without
    // drawing one.
    if (record && record->peekId() != 0) records.insert(record);
}

template <class C>
void readAnew(const CatalogueDatabase& db, const std::set<std::shared_ptr<typename C::Type>>& records) {
    // Taken by copy, because a set's elements are const and the read is handed the pointer's
    // address.
    for (std::shared_ptr<typename C::Type> record : records) {
        try {
            readRecordAnew(db, meta::SPClass<C>::instance(), record->peekId(), &record);
        } catch (const record_deleted_elsewhere& gone) {
            // Its row is gone: the copy in memory is all there is.
            tools::Logger::instance().log(tools::toWide(gone.what()));
        }
    }
}

}  // namespace

bool isStockClass(const std::wstring& typeName) {
    static const std::wstring stock[] = {
        pvn::SheetBalanceClass::instance().getTypeName(),   cutting::SheetBatchSchemeClass::instance().getTypeName(),
        cutting::SheetSchemeClass::instance().getTypeName(), cutting::SheetClass::instance().getTypeName(),
        cutting::SheetCutPolicyClass::instance().getTypeName()};
    for (const std::wstring& name : stock)
        if (name == typeName) return true;
    return false;
}

void readReachedRecordsAnew(const CatalogueDatabase& db, const pvn::Order& order, ReachedFormats formats) {
    std::set<std::shared_ptr<pvn::Material>> materials;
    for (const auto& part : order.parts)
        for (const auto* material : {&part.material, &part.leftEdge, &part.rightEdge, &part.topEdge, &part.bottomEdge})
            note(materials, *material);
    std::set<std::shared_ptr<cutting::Tool>> tools;
    std::set<std::shared_ptr<cutting::SheetScheme>> sheets;
    for (const auto& [material, task] : order.tasks) {
        note(materials, material);
        if (!task) continue;
        for (const auto& batch : task->patterns) {
            const auto& sheet = batch.pattern ? batch.pattern->sheetScheme : nullptr;
            // Machines are gathered whichever value formats has; only the sheet formats depend on
            // it.
            if (formats == ReachedFormats::readAnew) note(sheets, sheet);
            if (sheet && sheet->cutPolicy) note(tools, sheet->cutPolicy->tool);
        }
    }
    readAnew<pvn::MaterialClass>(db, materials);
    readAnew<cutting::SheetSchemeClass>(db, sheets);
    readAnew<cutting::ToolClass>(db, tools);
}

}  // namespace qz::Tavrin
