/*
 * Checks how a substitution set is collected from a production scheme, keeps earlier material
 * choices, looks up and sorts its elements, and how an order hands such sets to its lines. The
 * scheme tests collect into a fresh set, with or without a previous one, and compare the names in
 * order as well as the bound materials. The order tests start from two products and switch between
 * one common set and a set per line. There, comparing set pointers shows who shares a set, and
 * resolving the board substitution shows which choice a line sees.
 */
#include "fixtures.h"

namespace qz::pvn::testing {
namespace {

// Order and duplicates are kept, so comparing the result with a list checks the sequence and not
// just which names occur.
std::vector<std::wstring> names(const SubstitutionSet& set) {
    std::vector<std::wstring> result;
    for (const auto& element : set.substitutions) result.push_back(element.substitutionName());
    return result;
}

// gtest builds a new fixture object for each test, so the substitutions and materials start fresh
// each time. The tests compare them by pointer: two substitutions with the same name are still
// different keys.
class SubstitutionTest : public ModelTest {
protected:
    std::shared_ptr<Substitution> body = substitution(L"Корпус");
    std::shared_ptr<Substitution> front = substitution(L"Фасад");
    std::shared_ptr<Substitution> edge = substitution(L"Кромка", Material::edgingClass);
    std::shared_ptr<Substitution> handle = substitution(L"Ручка", Material::hardwareClass);
    std::shared_ptr<Material> oak = material(L"Дуб");
    std::shared_ptr<Material> birch = material(L"Берёза");
};

TEST_F(SubstitutionTest, CollectingGivesOneElementPerSubstitution) {
    ProductionScheme scheme;
    auto side = catalogPart(L"Б-1", body);
    // The same edge goes on two sides and the same board into two parts, yet each is expected
    // once. The expected order puts a part's board before its edges.
    side->topEdge = edge;
    side->leftEdge = edge;
    scheme.parts.push_back(partLine(side, 2));
    scheme.parts.push_back(partLine(catalogPart(L"Б-2", body), 1));
    scheme.parts.push_back(partLine(nullptr, 1));  // a line without part adds nothing

    SubstitutionSet set;
    // Without a previous set there is no choice to carry over, so the elements come out unbound.
    scheme.collectSubstitutions(set, nullptr);
    EXPECT_EQ(names(set), (std::vector<std::wstring>{L"Корпус", L"Кромка"}));
    EXPECT_FALSE(set.substitutions[0].material());
}

TEST_F(SubstitutionTest, CollectingKeepsThePreviousChoices) {
    ProductionScheme scheme;
    scheme.parts.push_back(partLine(catalogPart(L"Б-1", body), 1));
    scheme.materials.push_back(substitutionLine(handle, 2));

    // Three cases meet here: body is in both sets and keeps oak, front is only in the previous set
    // and is dropped, and handle is only in the scheme and comes out without material.
    SubstitutionSet previous;
    previous.substitutions.emplace_back(body, oak);
    previous.substitutions.emplace_back(front, birch);  // no longer used
    SubstitutionSet set;
    scheme.collectSubstitutions(set, &previous);
    // ASSERT rather than EXPECT, because the next lines index the elements and a shorter set would
    // be read past its end.
    ASSERT_EQ(names(set), (std::vector<std::wstring>{L"Корпус", L"Ручка"}));
    EXPECT_EQ(set.substitutions[0].material(), oak);
    EXPECT_FALSE(set.substitutions[1].material());
}

// Collection goes on into the scheme of a semi-finished material, whether a line names that
// material directly (frame) or reaches it through the material bound to a substitution
// (facadeSlot).
TEST_F(SubstitutionTest, SemiFinishedMaterialBringsItsOwnSubstitutions) {
    auto facade = material(L"Фасад в сборе", true, Material::hardwareClass);
    facade->productionScheme.parts.push_back(partLine(catalogPart(L"Ф-1", front), 1));
    facade->productionScheme.materials.push_back(substitutionLine(handle, 1));
    auto frame = material(L"Рама", true, Material::hardwareClass);
    frame->productionScheme.materials.push_back(substitutionLine(edge, 1));

    ProductionScheme scheme;
    const auto facadeSlot = substitution(L"Дверь", Material::hardwareClass);
    scheme.materials.push_back(substitutionLine(facadeSlot, 1));
    scheme.materials.push_back(materialLine(frame, 1));

    struct Case {
        const char* name;
        std::shared_ptr<Material> chosen;
        std::vector<std::wstring> expected;
    };
    // With facade chosen, the slot comes first, then the facade's part and hardware, then the edge
    // from frame on the next line. With nothing chosen the slot is still listed but leads nowhere,
    // while frame adds its edge in both cases.
    const Case cases[] = {
        {"bound to the semi-finished material", facade, {L"Дверь", L"Фасад", L"Ручка", L"Кромка"}},
        {"bound to nothing", nullptr, {L"Дверь", L"Кромка"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubstitutionSet previous;
        // The choice for the slot is known only from the previous set, so that set decides here
        // which names are collected and not just which materials they get.
        previous.substitutions.emplace_back(facadeSlot, c.chosen);
        SubstitutionSet set;
        scheme.collectSubstitutions(set, &previous);
        EXPECT_EQ(names(set), c.expected);
    }
}

// resolve answers null alike for an unbound element, a substitution outside the set and a null
// key. find tells the missing element apart by throwing.
TEST_F(SubstitutionTest, LookUps) {
    SubstitutionSet set;
    set.substitutions.emplace_back(body, oak);
    set.substitutions.emplace_back(front, nullptr);

    struct Case {
        const char* name;
        std::shared_ptr<Substitution> substitution;
        std::shared_ptr<Material> expected;
    };
    const Case cases[] = {
        {"bound", body, oak},
        {"element without material", front, nullptr},
        {"not in the set", handle, nullptr},
        {"no substitution", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set.resolve(c.substitution), c.expected);
        EXPECT_EQ(resolve(nullptr, c.substitution), nullptr);
    }

    EXPECT_EQ(set.find(body), oak);
    set.find(front) = birch;  // a reference into the element
    EXPECT_EQ(set.resolve(front), birch);
    try {
        // FAIL is reached only if find returns; it then leaves the test at once. An exception of
        // another type is not caught here, and gtest reports it as a failure.
        set.find(handle);
        FAIL();
    } catch (const std::invalid_argument& e) {
        // rfind with position 0 can match only at the start, so this checks the message's
        // beginning and leaves the text after the bracket open.
        EXPECT_EQ(std::string(e.what()).rfind("Не могу найти подстановку, [", 0), 0u);
    }

    set.assign(handle, oak);  // adds nothing
    EXPECT_EQ(set.substitutions.size(), 2u);
    set.assign(front, oak);
    EXPECT_EQ(set.resolve(front), oak);
}

// By name alone both edges would come before "Фасад". That "Ящик" precedes them shows that the
// class is compared first, and "Корпус" before "Корпус 2" shows the order of names within a class.
TEST_F(SubstitutionTest, ElementsSortByClassThenName) {
    SubstitutionSet set;
    for (const auto& s : {handle, edge, front, substitution(L"Ящик", Material::sheetClass), body,
                          substitution(L"Корпус 2"), substitution(L"Кромка", Material::edgingClass)})
        set.substitutions.emplace_back(s, nullptr);
    // Copied before sorting, while the second edge is still the last element. It has the same
    // class and name as edge, so only the pointer can tell afterwards which of the two came first.
    const auto secondEdge = set.substitutions.back().substitution;
    set.sortElements();
    EXPECT_EQ(names(set), (std::vector<std::wstring>{L"Корпус", L"Корпус 2", L"Фасад", L"Ящик",
                                                     L"Кромка", L"Кромка", L"Ручка"}));
    // Equal keys keep their order.
    EXPECT_EQ(set.substitutions[4].substitution, edge);
    EXPECT_EQ(set.substitutions[5].substitution, secondEdge);
}

// An order of two products that share the board substitution.
class OrderSubstitutionTest : public SubstitutionTest {
protected:
    // The schemes are filled before the lines are added, and the tests then find the order's set
    // already collected. The wardrobe comes first, so its board and handle lead the names, and the
    // shelf's board adds no second element.
    void SetUp() override {
        SubstitutionTest::SetUp();
        wardrobe->productionScheme.parts.push_back(partLine(catalogPart(L"Ш-1", body), 2));
        wardrobe->productionScheme.materials.push_back(substitutionLine(handle, 2));
        shelf->productionScheme.parts.push_back(partLine(catalogPart(L"П-1", body), 1));
        addLine(current, wardrobe, 1);
        addLine(current, shelf, 1);
    }

    // Goes through the line's own pointer, so it works the same with the common set and with a set
    // per line.
    std::shared_ptr<Material> boardOf(const ItemComponent& line) {
        return line.substitutionSet->resolve(body);
    }

    std::shared_ptr<Item> wardrobe = item(L"Шкаф");
    std::shared_ptr<Item> shelf = item(L"Полка");
    std::shared_ptr<Order> current = order();
};

TEST_F(OrderSubstitutionTest, CommonSetIsSharedByAllLines) {
    const auto& set = current->substitutionSet;
    EXPECT_EQ(names(*set), (std::vector<std::wstring>{L"Корпус", L"Ручка"}));
    for (const auto& line : current->items) EXPECT_EQ(line.substitutionSet, set);

    // One assignment through the order's set must reach both products: each has one part made of
    // the board, which gives two parts of oak after the rebuild.
    set->assign(body, oak);
    current->rebuildParts();
    ASSERT_EQ(current->parts.size(), 2u);
    for (const auto& part : current->parts) EXPECT_EQ(part.material, oak);

    // A line without item keeps the common set; a product no line uses any more disappears.
    current->items.emplace_back(current);
    // The wardrobe was the only product with a handle, so that name goes. The shelf still uses the
    // board, which therefore stays and keeps its oak through the new collection.
    current->items[0].setItem(nullptr);
    EXPECT_EQ(names(*current->substitutionSet), (std::vector<std::wstring>{L"Корпус"}));
    EXPECT_EQ(current->substitutionSet->resolve(body), oak);
    for (const auto& line : current->items) EXPECT_EQ(line.substitutionSet, current->substitutionSet);
}

TEST_F(OrderSubstitutionTest, SwitchingBetweenTheCommonSetAndTheLinesOwn) {
    // Chosen before the switch, so that the lines' new sets have a binding to take over.
    current->substitutionSet->assign(body, oak);
    current->setCommonSubstitutionSet(false);
    // These references last to the end of the test because it adds no line; growing the vector
    // could move its elements.
    auto& wardrobeLine = current->items[0];
    auto& shelfLine = current->items[1];
    EXPECT_NE(wardrobeLine.substitutionSet, shelfLine.substitutionSet);
    EXPECT_NE(wardrobeLine.substitutionSet, current->substitutionSet);
    EXPECT_EQ(boardOf(wardrobeLine), oak);  // each line starts with the common choice
    EXPECT_EQ(boardOf(shelfLine), oak);
    // The line's set is collected from its own product: the wardrobe's handle does not show up
    // here.
    EXPECT_EQ(names(*shelfLine.substitutionSet), (std::vector<std::wstring>{L"Корпус"}));

    wardrobeLine.substitutionSet->assign(body, birch);  // one line alone
    current->rebuildParts();
    ASSERT_EQ(current->parts.size(), 2u);
    EXPECT_EQ(current->parts[0].material, birch);  // "Берёза" before "Дуб"
    EXPECT_EQ(current->parts[0].getLabel(), L"Ш-1");
    EXPECT_EQ(current->parts[1].material, oak);

    // Back to the common set: the order's own bindings, not the lines'.
    current->substitutionSet->assign(body, nullptr);
    // The order's board has just been unbound while the lines hold birch and oak. Null in both
    // lines afterwards proves that their own choices were not merged into the common set.
    current->setCommonSubstitutionSet(true);
    EXPECT_EQ(wardrobeLine.substitutionSet, current->substitutionSet);
    EXPECT_EQ(boardOf(wardrobeLine), nullptr);
    EXPECT_EQ(boardOf(shelfLine), nullptr);
}

TEST_F(OrderSubstitutionTest, NewLinesAndTheirSets) {
    current->setCommonSubstitutionSet(false);
    // Gives the line about to be copied a choice, so that a null board in the copy shows the
    // choice was left behind.
    current->items[1].substitutionSet->assign(body, oak);

    // A copy of the last line: a set of its own, filled from its product, nothing chosen.
    const ItemComponent copied = ItemComponent::copy(current->items.back());
    EXPECT_EQ(copied.item, shelf);
    EXPECT_EQ(copied.getOrder(), current);
    // ASSERT, since the following checks dereference the pointer.
    ASSERT_TRUE(copied.substitutionSet);
    EXPECT_NE(copied.substitutionSet, current->items[1].substitutionSet);
    EXPECT_EQ(names(*copied.substitutionSet), (std::vector<std::wstring>{L"Корпус"}));
    EXPECT_EQ(boardOf(copied), nullptr);
    EXPECT_EQ(boardOf(current->items[1]), oak);  // the other lines keep theirs

    // A fresh line of an order with sets of their own starts with an empty one.
    const ItemComponent fresh(current);
    EXPECT_TRUE(fresh.substitutionSet->substitutions.empty());
    EXPECT_NE(fresh.substitutionSet, current->substitutionSet);
    EXPECT_EQ(fresh.quantity, 1);

    // With the common set, a copy shares it.
    current->setCommonSubstitutionSet(true);
    const ItemComponent shared = ItemComponent::copy(current->items.back());
    EXPECT_EQ(shared.substitutionSet, current->substitutionSet);
    EXPECT_EQ(shared.quantity, 1);
}

}  // namespace
}  // namespace qz::pvn::testing
