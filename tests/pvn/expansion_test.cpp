#include <cmath>

#include "fixtures.h"
#include "pvn/loaded_order_check.h"

namespace qz::pvn::testing {
namespace {

class ExpansionTest : public ModelTest {
protected:
    // Binds the board substitution in the order's common set.
    void bind(const std::shared_ptr<Substitution>& s, const std::shared_ptr<Material>& m) {
        current->substitutionSet->assign(s, m);
    }

    // A product of partQuantity parts each, or, with semiFinished above 0,
    // of that many semi-finished pieces of partQuantity parts each.
    static std::shared_ptr<Item> productOf(const std::shared_ptr<PartProductionScheme>& part,
                                           double semiFinished, std::int32_t partQuantity) {
        auto product = item(L"Изделие");
        if (semiFinished == 0) {
            product->productionScheme.parts.push_back(partLine(part, partQuantity));
        } else {
            auto drawer = material(L"Ящик в сборе", true, Material::hardwareClass);
            drawer->productionScheme.parts.push_back(partLine(part, partQuantity));
            product->productionScheme.materials.push_back(materialLine(drawer, semiFinished));
        }
        return product;
    }

    std::shared_ptr<Substitution> body = substitution(L"Корпус");
    std::shared_ptr<Material> oak = material(L"Дуб");
    std::shared_ptr<Order> current = order();
};

TEST_F(ExpansionTest, Quantities) {
    struct Case {
        const char* name;
        std::int32_t lineQuantity;       // products in the order line
        double semiFinishedQuantity;     // 0: the part line is the product's own
        std::int32_t partQuantity;       // per product or per semi-finished piece
        std::int32_t expected;
    };
    const Case cases[] = {
        {"3 products of 2 parts", 3, 0, 2, 6},
        {"2.5 semi-finished pieces count as 2", 1, 2.5, 1, 2},
        {"2.9999999999995 pieces count as 3", 1, 2.9999999999995, 1, 3},
        {"2 products of 1.5 pieces of 2 parts", 2, 1.5, 2, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = catalogPart(L"Д-1", nullptr);
        const auto product = productOf(part, c.semiFinishedQuantity, c.partQuantity);
        auto o = order();
        addLine(o, product, c.lineQuantity);
        o->rebuildParts();
        ASSERT_EQ(o->parts.size(), 1u);
        EXPECT_EQ(o->parts[0].quantity, c.expected);
    }
}

// Every part the expansion makes keeps to the part quantity range, the one
// that opening an order checks: a part outside it is refused, naming the
// part and the range, and the order keeps its parts and tasks.
TEST_F(ExpansionTest, PartQuantitiesStayWithinTheirRange) {
    struct Case {
        const char* name;
        std::int32_t lineQuantity;
        double semiFinishedQuantity;  // 0: the part line is the product's own
        std::int32_t partQuantity;
        std::int32_t secondLine;  // 0: none; else a second line whose parts merge with the first's
        std::int32_t expected;    // the part's quantity, or -1: refused
        const char* refusal;      // the text refused with, when the quantity is shown
    };
    const Case cases[] = {
        {"a line of the most", 1000000, 0, 1, 0, 1000000, nullptr},
        {"products times parts at the most", 500000, 0, 2, 0, 1000000, nullptr},
        {"semi-finished pieces at the most", 1, 1000000.0, 1, 0, 1000000, nullptr},
        {"two lines that merge to the most", 999999, 0, 1, 1, 1000000, nullptr},
        {"no parts at all", 0, 0, 5, 0, 0, nullptr},
        {"a stored line beyond the field", 1000001, 0, 1, 0, -1, "[1000001]"},
        {"products times parts", 500001, 0, 2, 0, -1, "[1000002]"},
        {"semi-finished pieces", 1, 1000001.0, 1, 0, -1, "[1000001]"},
        {"two lines that merge", 1000000, 0, 1, 1, -1, "[1000001]"},
        {"a negative stored line", -1, 0, 1, 0, -1, "[-1]"},
        {"a product beyond the int range", 2147483647, 0, 2, 0, -1, "[4294967294]"},
        {"semi-finished pieces beyond the int range", 2, 2147483647.0, 1, 0, -1, nullptr},
        {"semi-finished pieces that are no number", 1, std::nan(""), 1, 0, -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = catalogPart(L"Д-1", nullptr);
        const auto product = productOf(part, c.semiFinishedQuantity, c.partQuantity);
        auto o = order();
        o->addPartFromScheme(*part);
        o->rebuildTasks();
        const auto formerScheme = o->parts[0].partScheme;
        const auto formerTask = o->tasks.begin()->second;
        addLine(o, product, c.lineQuantity);
        if (c.secondLine != 0) addLine(o, product, c.secondLine);
        if (c.expected >= 0) {
            o->rebuildParts();
            ASSERT_EQ(o->parts.size(), 1u);
            EXPECT_EQ(o->parts[0].quantity, c.expected);
            EXPECT_NO_THROW(checkLoadedOrder(*o));
            continue;
        }
        try {
            o->rebuildParts();
            ADD_FAILURE() << "not refused";
        } catch (const std::logic_error& e) {
            if (c.refusal)
                EXPECT_EQ(std::string(e.what()).rfind(std::string("Деталь [Д-1]: количество деталей ") +
                                                          c.refusal +
                                                          " вне допустимого диапазона [0...1000000]",
                                                      0),
                          0u)
                    << e.what();
        }
        ASSERT_EQ(o->parts.size(), 1u);
        EXPECT_EQ(o->parts[0].partScheme, formerScheme);
        EXPECT_EQ(o->parts[0].quantity, 1);
        ASSERT_EQ(o->tasks.size(), 1u);
        EXPECT_EQ(o->tasks.begin()->second, formerTask);
    }
}

// Adding parts by hand or from a program keeps to the same range, whether
// the part is new or merges with an equal one; a refusal changes nothing.
TEST_F(ExpansionTest, AddedPartsStayWithinTheQuantityRange) {
    struct Case {
        const char* name;
        std::int32_t present;  // the equal part already in the order; 0: none
        std::int32_t added;
        std::int32_t expected;  // the part's quantity, or -1: refused
    };
    const Case cases[] = {
        {"a new part of the most", 0, 1000000, 1000000},
        {"a new part of none", 0, 0, 0},
        {"a merge to the most", 999999, 1, 1000000},
        {"a new part beyond the most", 0, 1000001, -1},
        {"a new part below none", 0, -1, -1},
        {"a merge beyond the most", 1000000, 1, -1},
        {"a merge beyond the int range", 1000000, 2147483647, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scheme = cutting::makePartScheme(L"П-2", L"Полка", false, 0.4, 0.3);
        auto o = order();
        if (c.present != 0) o->addPart(scheme, oak, nullptr, nullptr, nullptr, nullptr, c.present);
        const auto before = o->parts.size();
        if (c.expected >= 0) {
            o->addPart(scheme, oak, nullptr, nullptr, nullptr, nullptr, c.added);
            ASSERT_EQ(o->parts.size(), 1u);
            EXPECT_EQ(o->parts[0].quantity, c.expected);
            continue;
        }
        try {
            o->addPart(scheme, oak, nullptr, nullptr, nullptr, nullptr, c.added);
            ADD_FAILURE() << "not refused";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Деталь [П-2]: количество деталей [", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("вне допустимого диапазона [0...1000000]"), std::string::npos);
        }
        ASSERT_EQ(o->parts.size(), before);
        if (before != 0) EXPECT_EQ(o->parts[0].quantity, c.present);
    }
}

TEST_F(ExpansionTest, PartsMergeByIdentity) {
    const auto side = catalogPart(L"Б-1", body);
    auto wardrobe = item(L"Шкаф");
    wardrobe->productionScheme.parts.push_back(partLine(side, 2));
    wardrobe->productionScheme.parts.push_back(partLine(side, 1));  // the same part twice
    auto cupboard = item(L"Тумба");
    cupboard->productionScheme.parts.push_back(partLine(side, 4));
    // A part of equal values but another catalogue record stays apart.
    cupboard->productionScheme.parts.push_back(partLine(catalogPart(L"Б-1", body), 1));
    addLine(current, wardrobe, 1);
    addLine(current, cupboard, 1);

    // Both lines bound to one material: one part for the shared catalogue part.
    bind(body, oak);
    current->rebuildParts();
    ASSERT_EQ(current->parts.size(), 2u);
    EXPECT_EQ(current->parts[0].quantity, 7);  // equal in every key: the order of expansion
    EXPECT_EQ(current->parts[1].quantity, 1);

    // The lines bound to different materials: the shared part splits.
    current->setCommonSubstitutionSet(false);
    current->items[1].substitutionSet->assign(body, material(L"Ясень"));
    current->rebuildParts();
    ASSERT_EQ(current->parts.size(), 3u);
    EXPECT_EQ(current->parts[0].material, oak);
    EXPECT_EQ(current->parts[0].quantity, 3);
    EXPECT_EQ(current->parts[1].material->name, L"Ясень");
    EXPECT_EQ(current->parts[1].quantity, 4);
    EXPECT_EQ(current->parts[2].material->name, L"Ясень");
    EXPECT_EQ(current->parts[2].quantity, 1);

    // Every part gets a scheme of its own, shared with no catalogue record.
    EXPECT_NE(current->parts[1].partScheme, current->parts[2].partScheme);
    for (const auto& part : current->parts) {
        EXPECT_NE(part.partScheme, side->part());
        EXPECT_EQ(part.partScheme->thisWP.lock(), part.partScheme);
    }
    current->parts[0].setWidth(0.9);
    EXPECT_DOUBLE_EQ(side->part()->getWidth(), 0.6);

    // addPart merges only what is the same in every pointer.
    const auto scheme = current->parts[0].partScheme;
    current->addPart(scheme, oak, nullptr, nullptr, nullptr, nullptr, 2);
    EXPECT_EQ(current->parts[0].quantity, 5);
    current->addPart(scheme, oak, oak, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(current->parts.size(), 4u);
}

TEST_F(ExpansionTest, RotationFollowsTheBoard) {
    struct Case {
        const char* name;
        std::shared_ptr<Material> board;
        bool catalogueRotable;
        bool expected;
    };
    const Case cases[] = {
        {"board without texture", material(L"МДФ", false), false, true},
        {"textured board keeps the catalogue's flag", material(L"Дуб", true), false, false},
        {"textured board, rotable in the catalogue", material(L"Дуб", true), true, true},
        {"no board keeps the catalogue's flag", nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = order();
        auto product = item(L"Изделие");
        product->productionScheme.parts.push_back(
            partLine(catalogPart(L"Д-1", body, 0.6, 0.4, c.catalogueRotable), 1));
        addLine(o, product);
        o->substitutionSet->assign(body, c.board);
        o->rebuildParts();
        ASSERT_EQ(o->parts.size(), 1u);
        EXPECT_EQ(o->parts[0].getRotable(), c.expected);
    }

    PartComponent typed;
    typed.setMaterial(material(L"МДФ", false));
    EXPECT_TRUE(typed.getRotable());
    typed.setMaterial(material(L"Дуб", true));  // a board never clears the flag
    EXPECT_TRUE(typed.getRotable());
}

// One catalogue part on a board without texture and on a textured one: the
// expansion must not make the catalogue's scheme rotable on the way.
TEST_F(ExpansionTest, ExpansionLeavesTheCataloguePartAlone) {
    const auto mdf = material(L"МДФ", false);
    const auto side = catalogPart(L"Б-1", body);
    auto product = item(L"Шкаф");
    product->productionScheme.parts.push_back(partLine(side, 1));
    addLine(current, product);
    addLine(current, product);
    current->setCommonSubstitutionSet(false);
    current->items[0].substitutionSet->assign(body, mdf);
    current->items[1].substitutionSet->assign(body, oak);
    current->rebuildParts();

    ASSERT_EQ(current->parts.size(), 2u);
    EXPECT_EQ(current->parts[0].material, oak);
    EXPECT_FALSE(current->parts[0].getRotable());  // the grain stays where it is
    EXPECT_EQ(current->parts[1].material, mdf);
    EXPECT_TRUE(current->parts[1].getRotable());
    EXPECT_FALSE(side->part()->isRotable());

    // The next order of the same catalogue part on a textured board.
    auto next = order();
    addLine(next, product);
    next->substitutionSet->assign(body, oak);
    next->rebuildParts();
    ASSERT_EQ(next->parts.size(), 1u);
    EXPECT_FALSE(next->parts[0].getRotable());
}

TEST_F(ExpansionTest, PartOrderAfterARebuild) {
    const auto edge = substitution(L"Кромка", Material::edgingClass);
    const auto pine = material(L"Сосна");
    const auto glass = substitution(L"Стекло");
    struct Line {
        const wchar_t* label;
        const wchar_t* name;
        std::shared_ptr<Substitution> board;
    };
    const Line lines[] = {{L"Б-2", L"Боковина", body}, {L"Б-1", L"Полка", glass},
                          {L"А-9", L"Дно", body},      {L"Б-1", L"Крыша", body},
                          {L"В-1", L"Дверь", substitution(L"Нет")}};
    auto product = item(L"Шкаф");
    for (const auto& line : lines) {
        auto part = catalogPart(line.label, line.board);
        part->part()->name = line.name;
        part->topEdge = edge;
        product->productionScheme.parts.push_back(partLine(part, 1));
    }
    addLine(current, product);
    bind(body, pine);
    bind(glass, oak);
    current->rebuildParts();

    std::vector<std::wstring> order;
    for (const auto& part : current->parts)
        order.push_back((part.material ? part.material->name : L"-") + L" " + part.getLabel() + L" " +
                        part.getName());
    EXPECT_EQ(order, (std::vector<std::wstring>{L"- В-1 Дверь", L"Дуб Б-1 Полка", L"Сосна А-9 Дно",
                                                L"Сосна Б-1 Крыша", L"Сосна Б-2 Боковина"}));

    // Parts added afterwards stay at the end.
    auto loose = catalogPart(L"А-1", body, 0.3, 0.2, true);
    current->addPartFromScheme(*loose);
    const auto& added = current->parts.back();
    EXPECT_EQ(added.getLabel(), L"А-1");
    EXPECT_EQ(added.quantity, 1);
    EXPECT_TRUE(added.getRotable());
    EXPECT_FALSE(added.material);
    EXPECT_NE(added.partScheme, loose->part());
}

TEST_F(ExpansionTest, WhatContributesNothing) {
    auto product = item(L"Шкаф");
    product->productionScheme.parts.push_back(partLine(catalogPart(L"Б-1", body), 1));
    // Hardware without a scheme adds no parts.
    product->productionScheme.materials.push_back(materialLine(material(L"Петля"), 4));
    addLine(current, product);
    current->items.emplace_back(current);  // a line without item
    current->rebuildTasks();
    EXPECT_EQ(current->tasks.size(), 0u);
    current->parts.emplace_back();
    current->rebuildTasks();
    EXPECT_EQ(current->tasks.size(), 1u);

    current->rebuildParts();
    ASSERT_EQ(current->parts.size(), 1u);
    EXPECT_FALSE(current->parts[0].material);  // unbound: no board
    EXPECT_TRUE(current->tasks.empty());        // the rebuild drops the tasks
    EXPECT_EQ(current->substitutionSet->substitutions.size(), 1u);
}

TEST_F(ExpansionTest, CollectedMaterials) {
    const auto pine = material(L"Сосна");
    current->parts.emplace_back().setMaterial(pine);
    current->parts.emplace_back();
    current->parts.emplace_back().setMaterial(oak);
    current->parts.emplace_back().setMaterial(pine);
    const auto materials = current->collectMaterials();
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_EQ(materials[0], nullptr);
    EXPECT_EQ(materials[1], oak);
    EXPECT_EQ(materials[2], pine);
}

TEST_F(ExpansionTest, CopiedPartHasASchemeOfItsOwn) {
    PartComponent source;
    source.setLabel(L"Б-1");
    source.setName(L"Боковина");
    source.setWidth(0.7);
    source.setHeight(0.3);
    source.quantity = 4;
    source.leftEdge = material(L"Кромка");
    source.material = material(L"МДФ", false);  // set directly: the scheme stays fixed
    const PartComponent copy = PartComponent::copy(source);
    EXPECT_NE(copy.partScheme, source.partScheme);
    EXPECT_EQ(copy.getLabel(), L"Б-1");
    EXPECT_EQ(copy.getName(), L"Боковина");
    EXPECT_DOUBLE_EQ(copy.getWidth(), 0.7);
    EXPECT_DOUBLE_EQ(copy.getHeight(), 0.3);
    EXPECT_EQ(copy.quantity, 4);
    EXPECT_EQ(copy.leftEdge, source.leftEdge);
    EXPECT_EQ(copy.getMaterial(), source.material);
    EXPECT_TRUE(copy.getRotable());  // its board has no texture
    EXPECT_FALSE(source.getRotable());
}

}  // namespace
}  // namespace qz::pvn::testing
