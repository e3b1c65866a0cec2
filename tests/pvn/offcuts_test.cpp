/*
 * Checks which leaves of a cutting pattern are kept as offcuts, how these are labelled, and how an
 * order's state creates, frees and removes their stock records. The tests build on one another:
 * offcutAllowed judges a single leaf, makeOffcuts collects and labels the leaves of a task, and
 * setState turns them into stock records of the order. Two global objects steer the results, the
 * property registry and the current id generator, so both are set for a test and reset after it.
 * Labels are stored in the pattern leaves and therefore outlast the stock records.
 */
#include "fixtures.h"

namespace qz::pvn::testing {
namespace {

using cutting::testing::format;
using cutting::testing::machine;

// Sets the general offcut settings for one test and puts the defaults back.
class OffcutSettings {
public:
    OffcutSettings(bool save, double minWidth, double minHeight) { set(save, minWidth, minHeight); }
    // Writes fixed defaults, not the values found at construction: when an inner object ends while
    // an outer one lives, the outer one's settings are no longer in force.
    ~OffcutSettings() { set(false, 0.5, 0.5); }

private:
    static void set(bool save, double minWidth, double minHeight) {
        auto& settings = tools::PropertyRegistry::instance();
        // The registry is shared, so the section is selected before the three writes.
        settings.section = L"OffcutOptions";
        settings.setBool(L"saveOffcuts", save);
        settings.setDouble(L"minWidth", minWidth);
        settings.setDouble(L"minHeight", minHeight);
    }
};

class OffcutTest : public ModelTest {
protected:
    void SetUp() override {
        // A fresh generator for each test restarts the offcut numbers, which is what lets the
        // tests expect ДО-1 as the first label.
        persistence::setCurrentIdGenerator(std::make_unique<persistence::DefaultIdGenerator>());
    }
    void TearDown() override { persistence::setCurrentIdGenerator(nullptr); }

    // Declared before the sheets, whose initialiser already uses it.
    std::shared_ptr<cutting::Tool> tool = machine(0.004);
    std::shared_ptr<SheetScheme> sheets = [this] {
        auto made = format(tool, 2.0, 1.0);
        // An arbitrary value that the labelling test looks for again in the offcut's scheme.
        made->rubricId = 12;
        return made;
    }();
    std::shared_ptr<PartScheme> a = cutting::makePartScheme(L"A", L"", false, 0.5, 0.3);
};

// Tolerance: against a minimum of 0.5, a width of 0.499996 is short by 0.000004 and passes, while
// 0.49999 is short by 0.00001 and fails. Turning: a leaf of 0.3 × 0.7 misses a minimum of 0.6 ×
// 0.3 as it lies, but fits it turned to 0.7 × 0.3, which is allowed only without texture.
TEST_F(OffcutTest, RulesByMaterialModeAndSettings) {
    struct Case {
        const char* name;
        std::int32_t mode;
        bool save;                  // the general setting
        double minWidth, minHeight; // the general or the material's minimum, by mode
        bool texture;
        double width, height;       // the leaf
        bool expected;
    };
    // The length step is 0.00001, the tolerance 0.000005.
    const Case cases[] = {
        {"mode 2 never", Material::dropOffcuts, true, 0.1, 0.1, true, 1.0, 1.0, false},
        {"mode 0 without the setting", Material::followSettings, false, 0.1, 0.1, true, 1.0, 1.0, false},
        {"mode 0 with the setting", Material::followSettings, true, 0.5, 0.5, true, 0.6, 0.6, true},
        {"mode 1 without the setting", Material::saveOffcuts, false, 0.5, 0.5, true, 0.6, 0.6, true},
        {"mode 1, too narrow", Material::saveOffcuts, false, 0.5, 0.5, true, 0.4, 0.6, false},
        {"short by less than the tolerance", Material::followSettings, true, 0.5, 0.5, true, 0.499996, 0.6, true},
        {"short by more than the tolerance", Material::followSettings, true, 0.5, 0.5, true, 0.49999, 0.6, false},
        {"low by less than the tolerance", Material::saveOffcuts, false, 0.5, 0.5, true, 0.6, 0.499996, true},
        {"turned, no texture", Material::saveOffcuts, false, 0.6, 0.3, false, 0.3, 0.7, true},
        {"turned, with texture", Material::saveOffcuts, false, 0.6, 0.3, true, 0.3, 0.7, false},
        {"turned by the settings", Material::followSettings, true, 0.6, 0.3, false, 0.3, 0.7, true},
        {"an unknown mode saves nothing", 7, true, 0.1, 0.1, false, 1.0, 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only saveOffcuts takes the minimum from the material. The source that should not be read
        // gets 9, more than any leaf here measures, so a mix-up would fail the cases that expect
        // true.
        const bool general = c.mode != Material::saveOffcuts;
        const OffcutSettings settings(c.save, general ? c.minWidth : 9, general ? c.minHeight : 9);
        OrderTask task;
        task.material = material(L"ЛДСП", c.texture);
        task.material->offcutMode = c.mode;
        task.material->minOffcutWidth = general ? 9 : c.minWidth;
        task.material->minOffcutHeight = general ? 9 : c.minHeight;
        const cutting::Sheet leaf(true, true, L"", c.width, c.height);
        EXPECT_EQ(task.offcutAllowed(leaf), c.expected);
    }
    // Without a material the answer is no, even though saving is on and the leaf is far above the
    // minimum.
    OrderTask withoutMaterial;
    const OffcutSettings settings(true, 0.1, 0.1);
    EXPECT_FALSE(withoutMaterial.offcutAllowed(cutting::Sheet(true, true, L"", 1, 1)));
}

// With a kerf of 0.004, three parts of 0.5 use 1.512 of the 2.0 width and leave 0.488; the row of
// 0.3 leaves 0.696 of the height. The side strips are only 0.3 high, below the minimum of 0.5, so
// one leaf per pattern qualifies.
TEST_F(OffcutTest, OffcutsAreLabelledInSequence) {
    const OffcutSettings settings(true, 0.5, 0.5);
    OrderTask task;
    task.material = material(L"ЛДСП");
    const auto first = rowsPattern(sheets, {{a, 3}});   // leaves 2.0 × 0.696 and 0.488 × 0.3
    const auto second = rowsPattern(sheets, {{a, 2}});  // leaves 2.0 × 0.696 and 0.992 × 0.3
    second->leafSheets()[1]->label = L"старая";        // a leaf that does not qualify loses it
    task.patterns = {{first, 3}, {second, 1}};

    const auto offcuts = task.makeOffcuts();
    ASSERT_EQ(offcuts.size(), 2u);
    // The quantity is the number of sheets in the pattern's batch.
    EXPECT_EQ(offcuts[0]->quantity, 3);
    EXPECT_EQ(offcuts[1]->quantity, 1);
    EXPECT_EQ(offcuts[0]->sheetScheme->label, L"ДО-1");
    EXPECT_EQ(offcuts[1]->sheetScheme->label, L"ДО-2");
    EXPECT_EQ(first->leafSheets()[0]->label, L"ДО-1");  // written into the pattern
    EXPECT_EQ(second->leafSheets()[1]->label, L"");
    const auto& scheme = *offcuts[0]->sheetScheme;
    EXPECT_DOUBLE_EQ(scheme.getWidth(), 2.0);
    EXPECT_NEAR(scheme.getHeight(), 0.696, 1e-12);
    EXPECT_EQ(scheme.rubricId, 12);
    EXPECT_EQ(scheme.thisWP.lock(), offcuts[0]->sheetScheme);
    ASSERT_TRUE(scheme.cutPolicy);
    // The offcut gets a cut policy object of its own, but that policy shares the machine of the
    // source sheet.
    EXPECT_NE(scheme.cutPolicy, sheets->cutPolicy);
    EXPECT_EQ(scheme.cutPolicy->tool, tool);

    // Labelled leaves keep their labels; no key is drawn for them.
    const auto again = task.makeOffcuts();
    EXPECT_EQ(again[0]->sheetScheme->label, L"ДО-1");
    EXPECT_EQ(again[1]->sheetScheme->label, L"ДО-2");
    // The first call drew 1 and 2, so getting 3 here proves that the second call drew nothing.
    EXPECT_EQ(persistence::currentIdGenerator().nextId(L"offcut"), 3);
}

// An order in waiting with one task whose pattern leaves one offcut.
class OrderStateTest : public OffcutTest {
protected:
    void SetUp() override {
        OffcutTest::SetUp();
        // Six parts match the pattern below: three on a sheet, two sheets. The task must exist,
        // made by rebuildTasks, before its patterns can be set.
        current->addPart(a, board, nullptr, nullptr, nullptr, nullptr, 6);
        current->rebuildTasks();
        current->tasks.at(board)->patterns = {{rowsPattern(sheets, {{a, 3}}), 2}};
    }

    const SheetBalance& stockOf(std::size_t i) const { return *current->offcutSheets.at(i).sheetBalance; }

    OffcutSettings settings{true, 0.5, 0.5};
    std::shared_ptr<Material> board = material(L"ЛДСП");
    std::shared_ptr<Order> current = order();
};

// The steps run on one order, each starting from the state the previous one left. Records are made
// on leaving waiting, survive changes between inProduction and ready with only freeForUse
// switching, and are dropped on the return to waiting.
TEST_F(OrderStateTest, StateTable) {
    struct Step {
        std::int32_t to;
        std::size_t records;
        bool free;
        bool sameRecords;  // the stock records of the step before
    };
    const Step steps[] = {
        {inProduction, 1, false, false},
        {ready, 1, true, true},
        {inProduction, 1, false, true},
        {inProduction, 1, false, true},  // the same state again
        {waiting, 0, false, false},
        {ready, 1, true, false},
        {ready, 1, true, true},
    };
    // Holding the previous record keeps it alive, so a new record cannot appear at the same
    // address and pass for it.
    std::shared_ptr<SheetBalance> before;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.to);
        current->setState(step.to);
        EXPECT_EQ(current->getState(), step.to);
        ASSERT_EQ(current->offcutSheets.size(), step.records);
        if (step.records == 0) {
            // After waiting there is nothing to compare with, so the next step skips the identity
            // check.
            before.reset();
            continue;
        }
        const auto& record = current->offcutSheets[0];
        EXPECT_EQ(record.quantity, 2);
        EXPECT_EQ(record.sheetBalance->class_, SheetBalance::offcut);
        EXPECT_EQ(record.sheetBalance->material, board);
        EXPECT_EQ(record.sheetBalance->freeForUse, step.free);
        EXPECT_EQ(record.sheetBalance->getLabel(), L"ДО-1");  // the same leaf, the same label
        EXPECT_EQ(record.sheetBalance->sheetBatch->quantity, 2);
        if (before) {
            EXPECT_EQ(record.sheetBalance == before, step.sameRecords);
        }
        before = record.sheetBalance;
    }
}

TEST_F(OrderStateTest, ReturnRefusedWhenAnotherOrderUsedAnOffcut) {
    current->setState(ready);
    ASSERT_EQ(current->offcutSheets.size(), 1u);
    // The same object the order refers to, so changing its quantity below is seen by setState.
    const auto stock = current->offcutSheets[0].sheetBalance;
    stock->sheetBatch->quantity = 1;  // another order took one
    try {
        current->setState(waiting);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Деловой остаток [ДО-1] был использован другим заказом");
    }
    // Nothing changed.
    EXPECT_EQ(current->getState(), ready);
    ASSERT_EQ(current->offcutSheets.size(), 1u);
    EXPECT_EQ(current->offcutSheets[0].sheetBalance, stock);
    EXPECT_TRUE(stock->freeForUse);

    // A record whose stock record is gone cannot be checked: refused as well.
    stock->sheetBatch->quantity = 2;  // given back
    // The first record is whole again, so the refusal can come only from this one.
    current->offcutSheets.emplace_back(nullptr, 1);
    EXPECT_THROW(current->setState(waiting), std::logic_error);
    EXPECT_EQ(current->offcutSheets.size(), 2u);

    current->offcutSheets.pop_back();
    current->setState(waiting);
    EXPECT_TRUE(current->offcutSheets.empty());
}

TEST_F(OrderStateTest, LeafThatNoLongerQualifiesLosesItsLabel) {
    current->setState(inProduction);
    current->setState(waiting);
    // Points at the label kept in the pattern, so the later change made by setState shows through
    // it.
    const auto leaf = current->tasks.at(board)->patterns[0].pattern->leafSheets()[0];
    EXPECT_EQ(leaf->label, L"ДО-1");  // labels stay in the patterns

    // Replaces the fixture's settings, so the leaf that qualified before is judged again with
    // saving turned off.
    const OffcutSettings none(false, 0.5, 0.5);
    current->setState(inProduction);
    EXPECT_TRUE(current->offcutSheets.empty());
    EXPECT_EQ(leaf->label, L"");
}

}  // namespace
}  // namespace qz::pvn::testing
