#pragma once
// Small catalogues, orders and patterns for the production-model tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "cutting/fixtures.h"
#include "pvn/order_task.h"
#include "pvn/pvn_classes.h"
#include "tools/property_registry.h"

namespace qz::pvn::testing {

using cutting::PartScheme;
using cutting::Pattern;
using cutting::PatternBatch;
using cutting::SheetScheme;

// Descriptors registered, settings empty (every getter gives its default).
inline void setUpModel() {
    static const bool done = [] {
        cutting::registerClasses();
        registerClasses();
        tools::PropertyRegistry::install(L"/nonexistent/pvn-tests/properties.xml");
        return true;
    }();
    (void)done;
}

class ModelTest : public ::testing::Test {
protected:
    // Before the members of a derived fixture, which may already change settings.
    ModelTest() { setUpModel(); }
};

inline std::shared_ptr<Material> material(const std::wstring& name, bool texture = true,
                                          std::int32_t class_ = Material::sheetClass) {
    auto made = std::make_shared<Material>();
    made->name = name;
    made->texture = texture;
    made->class_ = class_;
    return made;
}

inline std::shared_ptr<Substitution> substitution(const std::wstring& name,
                                                  std::int32_t class_ = Material::sheetClass) {
    auto made = std::make_shared<Substitution>();
    made->name = name;
    made->class_ = class_;
    return made;
}

// A catalogue part of w × h whose board is the substitution board.
inline std::shared_ptr<PartProductionScheme> catalogPart(const std::wstring& label,
                                                         const std::shared_ptr<Substitution>& board,
                                                         double width = 0.6, double height = 0.4,
                                                         bool rotable = false) {
    auto part = std::make_shared<PartProductionScheme>();
    part->partScheme = cutting::makePartScheme(label, L"Деталь " + label, rotable, width, height);
    part->material = board;
    return part;
}

inline PartComponentProductionScheme partLine(std::shared_ptr<PartProductionScheme> part,
                                              std::int32_t quantity) {
    PartComponentProductionScheme line;
    line.part = std::move(part);
    line.quantity = quantity;
    return line;
}

inline MaterialComponentProductionScheme materialLine(std::shared_ptr<Material> material,
                                                      double quantity) {
    MaterialComponentProductionScheme line;
    line.setMaterial(material);
    line.quantity = quantity;
    return line;
}

inline MaterialComponentProductionScheme substitutionLine(std::shared_ptr<Substitution> substitution,
                                                          double quantity,
                                                          std::shared_ptr<Material> fixed = nullptr) {
    MaterialComponentProductionScheme line;
    line.setSubstitution(substitution);
    line.material = std::move(fixed);  // both set: only a stored catalogue can have it
    line.quantity = quantity;
    return line;
}

inline std::shared_ptr<Item> item(const std::wstring& name) {
    auto made = std::make_shared<Item>();
    made->name = name;
    return made;
}

inline std::shared_ptr<Order> order() { return std::make_shared<Order>(); }

// Appends a line of the product to the order.
inline ItemComponent& addLine(const std::shared_ptr<Order>& order, const std::shared_ptr<Item>& product,
                              std::int32_t quantity = 1) {
    order->items.emplace_back(order);
    auto& line = order->items.back();
    line.quantity = quantity;
    line.setItem(product);
    return line;
}

// A pattern on format with rows cut one below the other: each (scheme,
// count) is an HS cut at the top of what the previous row left below it.
inline std::shared_ptr<Pattern> rowsPattern(
    const std::shared_ptr<SheetScheme>& format,
    std::initializer_list<std::pair<std::shared_ptr<PartScheme>, std::int32_t>> rows) {
    auto pattern = std::make_shared<Pattern>(format);
    auto node = pattern->rootNode;
    for (const auto& [scheme, count] : rows) {
        node->applyOperation(pattern->tool->hsOperation, scheme->part(), count);
        node = node->lbNode;
    }
    return pattern;
}

// Two products on a shared substitution set, expanded, cut and put into production.
inline std::shared_ptr<Order> fullOrder(const std::shared_ptr<SheetScheme>& sheets) {
    const auto body = substitution(L"Корпус");
    const auto edge = substitution(L"Кромка", Material::edgingClass);
    auto side = catalogPart(L"Б-1", body, 0.5, 0.3);
    side->leftEdge = edge;
    auto shelf = catalogPart(L"П-1", body, 0.4, 0.2);
    auto wardrobe = item(L"Шкаф");
    wardrobe->productionScheme.parts.push_back(partLine(side, 2));
    wardrobe->productionScheme.materials.push_back(materialLine(material(L"Петля", true, 2), 4));
    auto rack = item(L"Стеллаж");
    rack->productionScheme.parts.push_back(partLine(shelf, 3));

    auto made = order();
    made->label = L"З-17";
    made->customer = L"ООО \"Ромашка\"";
    addLine(made, wardrobe, 3);
    addLine(made, rack, 1);
    made->substitutionSet->assign(body, material(L"ЛДСП Дуб"));
    made->substitutionSet->assign(edge, material(L"Кромка ПВХ", true, Material::edgingClass));
    made->rebuildParts();
    made->addPartFromScheme(*shelf);  // a part without material: a second task
    made->rebuildTasks();

    // The parts: Б-1 (6 of the board), П-1 (3 of the board), П-1 without material.
    auto& task = *made->tasks.at(made->parts[0].material);
    const auto& sideScheme = made->parts[0].partScheme;
    const auto& shelfScheme = made->parts[1].partScheme;
    task.patterns.emplace_back(rowsPattern(sheets, {{sideScheme, 3}, {shelfScheme, 3}}), 2);
    made->setState(inProduction);
    return made;
}

// Undoes the links of every pattern tree of the order, which a damaged
// file or row may have made lead back to one of its nodes.
inline void unlinkTrees(const std::shared_ptr<Order>& order) {
    if (!order) return;
    for (const auto& entry : order->tasks)
        if (entry.second)
            for (const auto& batch : entry.second->patterns)
                if (batch.pattern) cutting::testing::unlinkTree(batch.pattern->rootNode);
}

}  // namespace qz::pvn::testing
