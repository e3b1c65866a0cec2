/*
 * Prepares what the database tests save and load: table name and class flags on the shared mapper,
 * the offcut setting, and two order graphs with the catalogue records they refer to. Both graphs
 * pass through the same stages: catalogue records, order lines, materials assigned to
 * substitutions, then parts, then tasks. The full order gets a pattern laid by hand, the large one
 * is cut by the optimiser. Nothing is saved here; the fixture writes the catalogue before the
 * order that links to it.
 */
#include "model_database.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "cutting/optimizer_settings.h"
#include "cutting/random.h"
#include "pvn/task_optimization.h"
#include "tools/process_monitor.h"
#include "tools/property_registry.h"

namespace qz::odbc_persistence::testing {

void configureProgramMapping() {
    Mapper& mapper = Mapper::instance();
    // The tests' own SQL reads and updates this table by name, so the two must agree.
    mapper.setName(MappingPath(pvn::OrderClass::instance()), L"Orders");
    mapper.setFlag(MappingPath(pvn::OrderClass::instance()), changeCountedClassFlag);
    // These are written only when saved as roots, so each must be stored before another record can
    // link to it.
    const meta::IClass* independent[] = {
        &cutting::ToolClass::instance(),    &pvn::SubstitutionClass::instance(),
        &pvn::MaterialClass::instance(),    &pvn::PartProductionSchemeClass::instance(),
        &pvn::ItemClass::instance(),        &pvn::OrderClass::instance()};
    for (const meta::IClass* descriptor : independent)
        mapper.setFlag(MappingPath(*descriptor), independentClassFlag);
    const meta::IClass* shared[] = {
        &cutting::PartSchemeClass::instance(), &cutting::PartClass::instance(),
        &cutting::SheetSchemeClass::instance(), &cutting::SheetClass::instance()};
    for (const meta::IClass* descriptor : shared)
        mapper.setFlag(MappingPath(*descriptor), sharedClassFlag);
}

// Sheet balances are a root here although the mapping above gives them no flag.
std::vector<const meta::IAggregateClass*> tableRoots() {
    return {&pvn::SubstitutionClass::instance(),  &pvn::MaterialClass::instance(),
            &pvn::PartProductionSchemeClass::instance(), &pvn::SheetBalanceClass::instance(),
            &pvn::ItemClass::instance(),          &pvn::OrderClass::instance()};
}

void setOffcutSaving(bool on) {
    auto& settings = tools::PropertyRegistry::instance();
    settings.section = L"OffcutOptions";
    settings.setBool(L"saveOffcuts", on);
}

std::wstring fullWidthLabel() {
    const std::wstring alphabet = L"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    std::wstring label;
    // The alphabet has 66 letters and repeats: index 65 is the last, 66 starts again at the first,
    // and 126 falls on position 60, a small hard sign.
    for (std::size_t i = 0; i < 127; ++i) label += alphabet[i % alphabet.size()];
    return label;
}

FullOrder makeFullOrder() {
    using namespace pvn::testing;
    FullOrder made;
    made.catalogue.tool = cutting::testing::machine(0.004);
    made.sheets = cutting::testing::format(made.catalogue.tool, 2.0, 1.5);

    const auto body = substitution(L"Корпус");
    const auto edge = substitution(L"Кромка", Material::edgingClass);
    edge->cost = edgeCost;
    auto side = catalogPart(L"Б-1", body, sideWidth, 0.3);
    side->leftEdge = edge;
    auto shelf = catalogPart(L"П-1", body, 0.4, 0.2);
    const auto hinge = material(L"Петля", true, Material::hardwareClass);
    auto wardrobe = item(L"Шкаф");
    wardrobe->cost = wardrobeCost;
    wardrobe->productionScheme.parts.push_back(partLine(side, 2));
    wardrobe->productionScheme.materials.push_back(materialLine(hinge, 4));
    auto rack = item(L"Стеллаж");
    rack->productionScheme.parts.push_back(partLine(shelf, 3));
    const auto board = material(L"ЛДСП Дуб");
    board->cost = boardCost;
    board->minOffcutWidth = offcutWidth;
    const auto banding = material(L"Кромка ПВХ", true, Material::edgingClass);

    // Qualified because the variable being declared already hides the function of the same name.
    auto order = pvn::testing::order();
    order->label = fullWidthLabel();
    order->customer = L"ООО \"Ромашка\"";
    addLine(order, wardrobe, 3);
    addLine(order, rack, 1);
    // Assigned before rebuildParts, which gives the parts their boards and edging: the side's left
    // edge ends up as the PVC banding.
    order->substitutionSet->assign(body, board);
    order->substitutionSet->assign(edge, banding);
    order->rebuildParts();
    order->addPartFromScheme(*shelf);  // a part without material: a second task
    order->rebuildTasks();

    // Only after rebuildTasks is there an entry for the board; at() throws if the first part's
    // material has no task.
    auto& task = *order->tasks.at(order->parts[0].material);
    const auto& sideScheme = order->parts[0].partScheme;
    const auto& shelfScheme = order->parts[1].partScheme;
    task.patterns.emplace_back(rowsPattern(made.sheets, {{sideScheme, 3}, {shelfScheme, 3}}), 2);
    order->setState(pvn::inProduction);

    made.catalogue.substitutions = {body, edge};
    // Tests pick records by position: materials[1] is the board, materials[2] the banding,
    // items[0] the wardrobe.
    made.catalogue.materials = {hinge, board, banding};
    made.catalogue.parts = {side, shelf};
    made.catalogue.items = {wardrobe, rack};
    made.order = order;
    return made;
}

LargeOrder makeLargeOrder(int lines, int materials) {
    using namespace pvn::testing;
    // One engine serves all the draws below, so adding or moving a draw changes every later value.
    std::mt19937 random(1);
    const auto between = [&](double low, double high) {
        // Keeps three decimals: 0.4567 becomes 456.7, rounds to 457 and gives 0.457.
        return std::round(std::uniform_real_distribution<double>(low, high)(random) * 1000) / 1000;
    };
    LargeOrder made;
    Catalogue& catalogue = made.catalogue;
    catalogue.tool = cutting::testing::machine(0.004);
    made.order = order();
    std::vector<std::shared_ptr<cutting::SheetScheme>> formats;
    for (int m = 0; m < materials; ++m) {
        catalogue.substitutions.push_back(substitution(L"Корпус " + std::to_wstring(m)));
        catalogue.materials.push_back(material(L"ЛДСП " + std::to_wstring(m), m % 3 != 0));
        // One format per material at the same index; the optimiser loop below relies on this
        // pairing.
        formats.push_back(cutting::testing::format(catalogue.tool, 2.8, 2.07, 0.01));
        for (int p = 0; p < 3; ++p)
            catalogue.parts.push_back(catalogPart(L"Д-" + std::to_wstring(m) + L"-" + std::to_wstring(p),
                                                  catalogue.substitutions.back(), between(0.1, 0.9),
                                                  between(0.1, 0.6)));
    }
    for (int i = 0; i < 60; ++i) {
        auto product = item(L"Изделие " + std::to_wstring(i));
        // Parts are drawn with repetition, in quantities of 1 to 3. There must be at least one
        // material, or the part list is empty and the remainder divides by zero.
        for (int p = 0; p < 4; ++p)
            product->productionScheme.parts.push_back(partLine(
                catalogue.parts[random() % catalogue.parts.size()], 1 + static_cast<int>(random() % 3)));
        catalogue.items.push_back(product);
    }
    for (int line = 0; line < lines; ++line)
        addLine(made.order, catalogue.items[random() % catalogue.items.size()], 1 + static_cast<int>(random() % 2));
    // The order's set holds the substitutions of its lines once they are there.
    for (int m = 0; m < materials; ++m)
        made.order->substitutionSet->assign(catalogue.substitutions[m], catalogue.materials[m]);
    made.order->rebuildParts();
    made.order->rebuildTasks();

    cutting::setAlgorithmPower(0);
    cutting::setFastAlgorithm(true);
    cutting::seedOptimizerRandom(1);
    tools::ProcessMonitor monitor;
    for (auto& [material, task] : made.order->tasks) {
        // A null material is not in the catalogue, so its index would lie one past the last
        // format.
        if (!material) continue;
        // Compares pointers, not contents: the task's key must be the very object in the
        // catalogue. The fifth material gives index 4 and so formats[4].
        const auto index =
            std::find(catalogue.materials.begin(), catalogue.materials.end(), material) - catalogue.materials.begin();
        pvn::optimizeOrderTask(*task, {std::make_shared<cutting::SheetBatchScheme>(formats[index], 1000)}, monitor);
    }
    return made;
}

}  // namespace qz::odbc_persistence::testing
