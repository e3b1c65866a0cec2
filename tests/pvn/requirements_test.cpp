/*
 * Checks the list of materials an order needs. Hardware comes from the production schemes of the
 * products on the order's lines, edging from the edged sides of its parts, and materials made of
 * others are replaced by what they consist of, with quantities multiplied on the way down. Such a
 * walk ends only if no material contains itself, so the later tests build cycles, directly,
 * through another material and through a substitution, and expect an error that leaves the order
 * as it was.
 */
#include "fixtures.h"

namespace qz::pvn::testing {
namespace {

using Entries = std::vector<std::pair<std::wstring, double>>;

// Reduces the list to names and quantities in the order given, so the expectations also fix how
// the list is sorted.
Entries entries(const MaterialList& list) {
    Entries result;
    for (const auto& entry : list) result.emplace_back(entry.material->name, entry.quantity);
    return result;
}

// Compares in order, not as a set. The size check leaves only this helper, so the loop cannot run
// past the shorter list, while the calling test goes on. Quantities are sums of floating-point
// products and get a tolerance.
void expectEntries(const MaterialList& list, const Entries& expected) {
    const Entries actual = entries(list);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first);
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-12) << tools::toNarrow(expected[i].first);
    }
}

class RequirementsTest : public ModelTest {
protected:
    std::shared_ptr<Material> hinge = material(L"Петля", true, Material::hardwareClass);
    std::shared_ptr<Material> screw = material(L"Винт", true, Material::hardwareClass);
    std::shared_ptr<Material> edging = material(L"Кромка ПВХ", true, Material::edgingClass);
    std::shared_ptr<Order> current = order();
};

TEST_F(RequirementsTest, HardwareOfTheProducts) {
    auto wardrobe = item(L"Шкаф");
    wardrobe->productionScheme.materials.push_back(materialLine(hinge, 4));
    auto cupboard = item(L"Тумба");
    cupboard->productionScheme.materials.push_back(materialLine(hinge, 2));
    cupboard->productionScheme.materials.push_back(materialLine(screw, 0.5));
    // The product's parts and their boards are no requirements of their own.
    cupboard->productionScheme.parts.push_back(partLine(catalogPart(L"Д-1", substitution(L"Корпус")), 3));
    addLine(current, wardrobe, 2);
    addLine(current, cupboard, 3);
    // A line that has no product yet must be passed over, not followed through its null pointer.
    current->items.emplace_back(current);  // without item
    EXPECT_TRUE(order()->materials().empty());
    // Line quantity times scheme quantity, added up over the products: 2 × 4 + 3 × 2 = 14 hinges
    // and 3 × 0.5 = 1.5 screws. The screw comes first although the hinge was made and met first,
    // as the list goes by name.
    expectEntries(current->materials(), {{L"Винт", 1.5}, {L"Петля", 14}});
}

TEST_F(RequirementsTest, SubstitutedMaterialLines) {
    const auto handleSlot = substitution(L"Ручка", Material::hardwareClass);
    const auto knob = material(L"Кнопка", true, Material::hardwareClass);
    const auto rail = material(L"Рейлинг", true, Material::hardwareClass);
    auto product = item(L"Тумба");
    // A line that names both (a stored catalogue can have it): the set decides when it can.
    product->productionScheme.materials.push_back(substitutionLine(handleSlot, 2, rail));
    addLine(current, product);

    struct Case {
        const char* name;
        bool element;
        std::shared_ptr<Material> chosen;
        Entries expected;
    };
    // An element in the set decides even when its material is null: nothing is then listed, and
    // the line's own rail does not step in. Only when the set has no element for the slot is the
    // rail used.
    const Case cases[] = {
        {"the element's material", true, knob, {{L"Кнопка", 2}}},
        {"an element without material", true, nullptr, {}},
        {"no element: the fixed material", false, nullptr, {{L"Рейлинг", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Adding the line may have put elements into the set, and the previous case has, so each
        // case starts from an empty one.
        current->substitutionSet->substitutions.clear();
        if (c.element) current->substitutionSet->substitutions.emplace_back(handleSlot, c.chosen);
        expectEntries(current->materials(), c.expected);
    }
}

TEST_F(RequirementsTest, EdgesInRunningMetres) {
    struct Case {
        const char* name;
        bool left, right, top, bottom;
        double expected;
    };
    // Left and right edges run along the height, 0.4, top and bottom along the width, 0.6, and the
    // quantity is 5. The top alone gives 5 × 0.6 = 3. Four sides with one edging are added into a
    // single entry of 10.
    const Case cases[] = {
        {"all four sides", true, true, true, true, 5 * (0.4 + 0.4 + 0.6 + 0.6)},
        {"top only", false, false, true, false, 3},
        {"left only", true, false, false, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = order();
        auto& part = o->parts.emplace_back();
        part.setWidth(0.6);
        part.setHeight(0.4);
        part.quantity = 5;
        part.setMaterial(material(L"ЛДСП"));  // the board is not listed
        part.leftEdge = c.left ? edging : nullptr;
        part.rightEdge = c.right ? edging : nullptr;
        part.topEdge = c.top ? edging : nullptr;
        part.bottomEdge = c.bottom ? edging : nullptr;
        expectEntries(o->materials(), {{L"Кромка ПВХ", c.expected}});
    }
    EXPECT_TRUE(order()->materials().empty());
}

TEST_F(RequirementsTest, SemiFinishedMaterialsCountAsWhatTheyConsistOf) {
    auto drawer = material(L"Ящик в сборе", true, Material::hardwareClass);
    drawer->productionScheme.materials.push_back(materialLine(screw, 3));
    drawer->productionScheme.parts.push_back(partLine(catalogPart(L"Я-1", nullptr), 2));
    auto product = item(L"Комод");
    product->productionScheme.materials.push_back(materialLine(drawer, 2));
    product->productionScheme.materials.push_back(materialLine(screw, 1));
    // Two drawers of 3 screws and 1 loose screw make 7. The drawer itself and its part do not
    // appear in the list.
    addLine(current, product, 1);

    // An edging made of other materials is replaced by them.
    auto glued = material(L"Кромка с клеем", true, Material::edgingClass);
    glued->productionScheme.materials.push_back(materialLine(edging, 1));
    glued->productionScheme.materials.push_back(materialLine(material(L"Клей"), 0.01));
    // The quantity is not set, and the expected 0.5 m of edging relies on a new part counting as
    // one piece. The glue follows from the same length: 0.5 × 0.01 = 0.005.
    auto& part = current->parts.emplace_back();
    part.setWidth(0.5);
    part.topEdge = glued;

    expectEntries(current->materials(), {{L"Винт", 7}, {L"Клей", 0.005}, {L"Кромка ПВХ", 0.5}});
}

// A material whose scheme holds it again would make every walk endless.
class CycleTest : public RequirementsTest {
protected:
    // The walk must throw a logic_error that names the given material; another type of exception
    // passes through and fails the test. FAIL only returns from this function, so the test that
    // called it continues.
    static void expectRefused(const std::function<void()>& walk, const std::string& name) {
        try {
            walk();
            FAIL() << "no error";
        } catch (const std::logic_error& e) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // the prefix. What follows the last bracket is left open.
            EXPECT_EQ(std::string(e.what()).rfind("Материал [" + name + "] входит в собственную схему производства, [", 0), 0u)
                << e.what();
        }
    }
};

TEST_F(CycleTest, CyclicSchemesAreRefused) {
    auto self = material(L"Сам в себе", true, Material::hardwareClass);
    self->productionScheme.materials.push_back(materialLine(self, 1));
    auto first = material(L"Первый", true, Material::hardwareClass);
    auto second = material(L"Второй", true, Material::hardwareClass);
    first->productionScheme.materials.push_back(materialLine(second, 1));
    second->productionScheme.parts.push_back(partLine(catalogPart(L"В-1", nullptr), 1));
    second->productionScheme.materials.push_back(materialLine(first, 2));
    // Through a substitution that the order binds to a material using it again.
    const auto slot = substitution(L"Узел", Material::hardwareClass);
    auto unit = material(L"Узел в сборе", true, Material::hardwareClass);
    unit->productionScheme.materials.push_back(substitutionLine(slot, 1));
    // The cycles hold their materials alive: broken at the end.
    const std::shared_ptr<void> breakCycles(nullptr, [&](void*) {
        self->productionScheme.materials.clear();
        first->productionScheme.materials.clear();
    });

    struct Case {
        const char* name;
        std::shared_ptr<Material> contained;
        std::string refused;
    };
    // The error names the first material that the walk meets again. From the product it goes to
    // the first, the second and back to the first, so the first is named, not the second.
    const Case cases[] = {{"directly", self, "Сам в себе"}, {"through another", first, "Первый"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto product = item(L"Изделие");
        product->productionScheme.materials.push_back(materialLine(c.contained, 1));
        SubstitutionSet set;
        expectRefused([&] { product->productionScheme.collectSubstitutions(set, nullptr); }, c.refused);
        auto o = order();
        expectRefused([&] { addLine(o, product); }, c.refused);
        EXPECT_TRUE(o->items.back().item == nullptr);  // the product was not taken
        // Stored directly, because the regular way has just refused the product. This puts the
        // order into the state in which the rebuild and the list must find the cycle themselves.
        o->items.back().item = product;
        o->parts.emplace_back();
        o->rebuildTasks();
        const auto part = o->parts[0].partScheme;
        expectRefused([&] { o->rebuildParts(); }, c.refused);
        // The cycle has to be found before the old parts are thrown away. The scheme pointer then
        // shows that the part is the former one and not an equal replacement.
        ASSERT_EQ(o->parts.size(), 1u);  // the order keeps its parts and tasks
        EXPECT_EQ(o->parts[0].partScheme, part);
        EXPECT_EQ(o->tasks.size(), 1u);
        expectRefused([&] { o->materials(); }, c.refused);
    }

    auto product = item(L"Изделие");
    product->productionScheme.materials.push_back(substitutionLine(slot, 1));
    auto o = order();
    addLine(o, product);
    // The product could be added because the slot was still unbound. Binding it closes the loop,
    // as the unit's scheme asks for the same slot, which now resolves to the unit again.
    o->substitutionSet->assign(slot, unit);
    expectRefused([&] { o->updateSubstitutions(); }, "Узел в сборе");
    EXPECT_EQ(o->substitutionSet->resolve(slot), unit);  // the set stays as it was
    expectRefused([&] { o->rebuildParts(); }, "Узел в сборе");
    expectRefused([&] { o->materials(); }, "Узел в сборе");
}

// A catalogue changed after the lines took their products: rebuilding the
// sets is refused and leaves the flag and every line's set as they were.
TEST_F(CycleTest, RefusedSetRebuildsChangeNothing) {
    auto first = material(L"Первый", true, Material::hardwareClass);
    auto second = material(L"Второй", true, Material::hardwareClass);
    first->productionScheme.materials.push_back(materialLine(second, 1));
    const auto slot = substitution(L"Корпус");
    auto plain = item(L"Полка");
    plain->productionScheme.parts.push_back(partLine(catalogPart(L"П-1", slot), 1));
    auto looped = item(L"Комод");
    looped->productionScheme.materials.push_back(materialLine(first, 1));
    // For leaving the test early: the loop clears this scheme itself at the end of a normal round.
    const std::shared_ptr<void> breakCycle(nullptr,
                                           [&](void*) { second->productionScheme.materials.clear(); });

    for (const bool common : {true, false}) {
        SCOPED_TRACE(common ? "common set" : "sets of their own");
        auto o = order();
        o->setCommonSubstitutionSet(common);
        addLine(o, plain);
        addLine(o, looped);
        o->items[0].substitutionSet->assign(slot, material(L"Дуб"));
        // Added only after both lines have their products, since a product with a cycle would be
        // refused on adding.
        second->productionScheme.materials.push_back(materialLine(first, 1));  // now a cycle

        // Holding the sets here keeps them alive, so a rebuilt set could not turn up at an old
        // address and look unchanged.
        std::vector<std::shared_ptr<SubstitutionSet>> before;
        for (const auto& line : o->items) before.push_back(line.substitutionSet);
        const auto orderSet = o->substitutionSet;
        const auto expectUnchanged = [&] {
            EXPECT_EQ(o->getCommonSubstitutionSet(), common);
            EXPECT_EQ(o->substitutionSet, orderSet);
            for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(o->items[i].substitutionSet, before[i]);
            EXPECT_EQ(o->items[0].item, plain);
        };
        expectRefused([&] { o->setCommonSubstitutionSet(!common); }, "Первый");
        expectUnchanged();
        // The product of this line has no cycle and is even the one it already has. The call is
        // refused all the same, because the rebuild also covers the other line with the looped
        // product.
        expectRefused([&] { o->items[0].setItem(plain); }, "Первый");
        expectUnchanged();
        // Without this, the next round could not add the looped product to its new order.
        second->productionScheme.materials.clear();
    }
}

// The search may object only to a material found again on the path down to itself. One that merely
// remembered the materials already visited would refuse the second drawer here.
TEST_F(CycleTest, AMaterialUsedTwiceIsNoCycle) {
    auto drawer = material(L"Ящик", true, Material::hardwareClass);
    drawer->productionScheme.materials.push_back(materialLine(screw, 2));
    auto chest = material(L"Секция", true, Material::hardwareClass);
    chest->productionScheme.materials.push_back(materialLine(drawer, 1));
    chest->productionScheme.materials.push_back(materialLine(drawer, 1));
    auto product = item(L"Комод");
    product->productionScheme.materials.push_back(materialLine(chest, 1));
    product->productionScheme.materials.push_back(materialLine(drawer, 1));
    addLine(current, product);
    current->rebuildParts();
    // The section holds two drawers and the product one more, and three drawers with 2 screws need
    // 6. A repeated material counts in full at each place.
    expectEntries(current->materials(), {{L"Винт", 6}});
}

}  // namespace
}  // namespace qz::pvn::testing
