/*
 * Builds a large order with repeatable contents and runs it through the program's own import and
 * optimiser. The catalogue has to be stored first: the generated lines name boards by code, the
 * import is given a look-up for those codes, and the optimiser draws on the stock that the
 * caller's function returns. The parts then form tasks, which are cut in one run, and the totals
 * are printed. A failure of the cutting comes back as text.
 */
#include "large_order.h"

#include <cstdio>
#include <random>

#include "app/core/imports/delimited_text.h"
#include "app/core/optimisation/algorithm_options.h"
#include "app/core/optimisation/optimisation_run.h"
#include "cutting/cutting_classes.h"
#include "cutting/sheet_scheme.h"
#include "cutting/tool.h"
#include "meta/pointer_class.h"
#include "odbc/transaction.h"
#include "odbc_persistence/output_serializer.h"
#include "pvn/catalogue.h"
#include "pvn/order_task.h"
#include "pvn/pvn_classes.h"
#include "pvn/sheet_balance.h"
#include "tools/process_monitor.h"
#include "tools/property_registry.h"

namespace qz::bench {
namespace {

// Each object is saved and committed in a transaction of its own.
template <class C>
void store(Tavrin::ApplicationData& data, std::shared_ptr<typename C::Type> object) {
    odbc::Transaction transaction(data.getDataConnection());
    odbc_persistence::OutputODBCSerializer serializer(data.getDataConnection(), data.getValueRegistry(), nullptr);
    odbc_persistence::saveValue(meta::SPClass<C>::instance(), serializer, &object);
    transaction.commit();
}

// Used both for the stored materials and for the import lines, so that the codes match. Boards
// count from 0 and codes from 1.
std::wstring boardCode(int board) { return L"ЛДСП-" + std::to_wstring(board + 1); }

// Lines of the text import: board code, label, name, length, width,
// quantity (lengths in the user's unit, millimetres by default), tab between
// the pieces.
std::wstring partLines(int count) {
    // The fixed seed repeats the same lines on every run of a build, and a larger count only adds
    // lines at the end. The standard leaves the distribution's algorithm open, so another library
    // may give other sizes.
    std::mt19937 random(1);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        // Parts go round the boards in turn: with 5 boards, part 7 counted from 0 gets the code
        // ЛДСП-3 and the label Д-8.
        text += boardCode(i % largeOrderBoards) + L"\tД-" + std::to_wstring(i + 1) + L"\tДеталь " +
                std::to_wstring(i + 1) + L"\t" + std::to_wstring(between(100, 1200)) + L"\t" +
                std::to_wstring(between(80, 600)) + L"\t" + std::to_wstring(between(1, 4)) + L"\n";
    }
    return text;
}

Tavrin::DelimitedTextSettings importSettings() {
    using Column = Tavrin::ImportedColumn;
    Tavrin::DelimitedTextSettings settings;
    // The order of the columns must match the order of the pieces in partLines, which writes no
    // header line.
    for (const Column::Type type : {Column::materialCode, Column::partLabel, Column::partName, Column::partLength,
                                    Column::partWidth, Column::partQuantity}) {
        Column column;
        column.setType(type);
        settings.columns.push_back(column);
    }
    return settings;
}

}  // namespace

void storeLargeOrderCatalogue(Tavrin::ApplicationData& data) {
    auto tool = cutting::Tool::create();
    tool->sawThickness = 0.004;
    // The tool, and each material below, is stored before the stock that refers to it.
    store<cutting::ToolClass>(data, tool);
    for (int board = 0; board < largeOrderBoards; ++board) {
        auto material = std::make_shared<pvn::Material>();
        material->name = L"ЛДСП " + std::to_wstring(board + 1) + L" 16 мм";
        material->externalLabel = boardCode(board);
        material->texture = board % 2 == 0;
        material->class_ = pvn::Material::sheetClass;
        store<pvn::MaterialClass>(data, material);
        auto policy = std::make_shared<cutting::SheetCutPolicy>();
        policy->tool = tool;
        auto stock = std::make_shared<pvn::SheetBalance>();
        // Sizes here are metres, unlike the millimetres of the import lines.
        stock->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(
            cutting::makeSheetScheme(policy, L"Лист 2800x2070", 2.8, 2.07), 1000);
        stock->material = material;
        store<pvn::SheetBalanceClass>(data, stock);
    }
}

std::size_t importLargeOrderParts(pvn::Order& order, int count, const MaterialLookUp& lookUp) {
    return Tavrin::importDelimitedText(order, partLines(count), importSettings(), lookUp);
}

std::wstring cutLargeOrder(const std::shared_ptr<pvn::Order>& order, const FreeStock& freeStock) {
    order->rebuildTasks();
    tools::ProcessMonitor monitor;
    // The settings of a new installation.
    const cutting::AlgorithmOptions options = Tavrin::readAlgorithmOptions(tools::PropertyRegistry::instance());
    Tavrin::applyAlgorithmOptions(options);
    const std::wstring error = Tavrin::runOptimisation(order, monitor, options, freeStock);
    if (!error.empty()) return error;
    std::size_t pieces = 0, patterns = 0, sheets = 0, unplaced = 0;
    for (const auto& part : order->parts) pieces += static_cast<std::size_t>(part.quantity);
    for (const auto& [material, task] : order->tasks) {
        // A pattern cut on several sheets counts once here and several times in the sheets.
        patterns += task->patterns.size();
        sheets += static_cast<std::size_t>(task->totalSheetQuantity());
        for (const auto& left : task->partsBalance(false)) unplaced += static_cast<std::size_t>(left.quantity);
    }
    std::printf("# %zu parts, %zu pieces in %zu boards, %zu patterns, %zu sheets, %zu pieces unplaced\n",
                order->parts.size(), pieces, order->tasks.size(), patterns, sheets, unplaced);
    return std::wstring();
}

std::wstring importAndCutLargeOrder(const std::shared_ptr<pvn::Order>& order, int count,
                                    Tavrin::OrderOperations& operations) {
    const auto lookUp = [&](const std::wstring& code) { return operations.findMaterialByExternalLabel(code); };
    // A short import would make the figures describe a smaller order, so it ends the run before
    // the cutting.
    if (importLargeOrderParts(*order, count, lookUp) != static_cast<std::size_t>(count))
        return L"the import did not bring every part";
    const std::wstring error =
        cutLargeOrder(order, [&](const auto& material) { return operations.loadFreeSheetBalances(material); });
    return error.empty() ? error : L"cutting failed: " + error;
}

}  // namespace qz::bench
