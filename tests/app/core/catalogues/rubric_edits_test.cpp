// The folder tree's edits apart from its window: the tables of the drop,
// the drag threshold and the name order, and the saved edits on both backends.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/core/catalogues/rubric_edits.h"
#include "app/core/catalogues/rubric_fixtures.h"
#include "app/core/database/app_database_fixture.h"
#include "odbc/odbc_error.h"

namespace qz::Tavrin::testing {
namespace {

// Reduces a comparison result to -1, 0 or 1, so the table below checks only the order and not the
// size of the result: 7 gives 1 - 0 = 1, -7 gives 0 - 1 = -1.
int sign(int value) { return (value > 0) - (value < 0); }

TEST(RubricNamesTest, SortWithoutRegardToCaseInRussianOrder) {
    // The two rows with ё rule out a comparison by character code, which puts ё after ж. "Ёж"
    // before "ель" also shows that ё ranks with е, not after it: the first letters tie and ж
    // before л decides. An empty name comes first.
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        int expected;
    } cases[] = {
        {L"шкафы", L"ШКАФЫ", 0},     {L"Столы", L"стулья", -1}, {L"ёлка", L"Жук", -1},
        {L"Ёж", L"ель", -1},          {L"Яблоко", L"арбуз", 1},  {L"Бра", L"Абажур", 1},
        {L"zeta", L"Alpha", 1},       {L"", L"А", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sign(compareRubricNames(c.first, c.second)), c.expected)
            << tools::toNarrow(c.first) << " / " << tools::toNarrow(c.second);
}

TEST(RubricDragTest, ARowDragStartsBeyondFivePixels) {
    // Each axis is judged alone and must exceed 5 in either direction: (5, -5) is about 7 pixels
    // long yet starts nothing, while (6, 0) does.
    struct Case {
        int dx, dy;
        bool starts;
    } cases[] = {{6, 0, true},  {-6, 0, true},  {0, 6, true},  {0, -6, true},
                 {5, 0, false}, {-5, 0, false}, {0, 5, false}, {5, -5, false}, {0, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(startsRowDrag(c.dx, c.dy), c.starts) << c.dx << "," << c.dy;
}

TEST(RubricDropTest, AFolderNeverDropsIntoItselfOrItsSubtree) {
    //   root
    //   ├── A
    //   │   └── A1
    //   │       └── A11
    //   └── B
    const auto a11 = folder(L"A11");
    const auto a1 = folder(L"A1", {a11});
    const auto a = folder(L"A", {a1});
    const auto b = folder(L"B");
    const auto root = folder(L"root", {a, b});
    // A folder may be dropped on the parent it already has (A1 on A), and a descendant is refused
    // as a target at any depth (A on A11). The root can't be dragged, and a null on either side
    // gives false.
    struct Case {
        std::shared_ptr<Rubric> dragged, target;
        bool allowed;
    } cases[] = {{a, b, true},        {a1, root, true},  {a1, a, true},  {a11, b, true},
                 {a, a, false},       {a, a1, false},    {a, a11, false}, {root, b, false},
                 {a, nullptr, false}, {nullptr, b, false}};
    for (const auto& c : cases)
        EXPECT_EQ(canDropRubric(root, c.dragged, c.target), c.allowed)
            << (c.dragged ? tools::toNarrow(c.dragged->name) : "-") << " -> "
            << (c.target ? tools::toNarrow(c.target->name) : "-");
    // The direct parent is expected, not a higher ancestor, and the root has none.
    EXPECT_EQ(findParent(root, a11.get()), a1);
    EXPECT_EQ(findParent(root, root.get()), nullptr);
}

template <class Backend>
class RubricEditsTest : public AppDatabaseTest<Backend> {
protected:
    odbc::Connection& open() { return this->start().getDataConnection(); }
    // Builds the tree again from the database through this->app, so a test calls open first. Tests
    // compare the result by names, as its folders need not be the objects they edited.
    std::shared_ptr<Rubric> reload() { return loadRubricRoot(this->app->getDataConnection(), L"items", L"Изделия"); }
};

TYPED_TEST_SUITE(RubricEditsTest, Backends, BackendNames);

TYPED_TEST(RubricEditsTest, AddedAndRenamedFoldersComeBack) {
    auto& data = this->open();
    auto root = loadRubricRoot(data, L"items", L"Изделия");
    const auto kitchens = addRubric(data, root, root, L"Новая группа");
    EXPECT_TRUE(renameRubric(data, root, kitchens, L"Кухни"));
    EXPECT_FALSE(renameRubric(data, root, kitchens, L"Кухни"));  // the same name saves nothing
    addRubric(data, root, kitchens, L"Фасады");
    addRubric(data, root, root, L"Шкафы");

    const auto again = this->reload();
    // Depth first, without the root: Фасады follows its parent Кухни, though Шкафы is a level
    // higher.
    EXPECT_EQ(namesOf(collectDescendants(*again)),
              (std::vector<std::wstring>{L"Кухни", L"Фасады", L"Шкафы"}));
    // The three folders and the root, which has a row of its own.
    EXPECT_EQ(this->rows(L"Rubric"), 4);
}

TYPED_TEST(RubricEditsTest, MovingASubtreeKeepsItsRows) {
    auto& data = this->open();
    auto root = loadRubricRoot(data, L"items", L"Изделия");
    const auto a = addRubric(data, root, root, L"А");
    const auto a1 = addRubric(data, root, a, L"А1");
    addRubric(data, root, a1, L"А11");
    const auto b = addRubric(data, root, root, L"Б");
    const int before = this->rows(L"Rubric");

    // A forbidden target is answered with false, not with an exception.
    EXPECT_FALSE(moveRubric(data, root, a, a1));  // into its own subtree
    EXPECT_TRUE(moveRubric(data, root, a, b));
    // A move only relinks А: the root and four folders are still 5 rows, neither copied nor lost.
    EXPECT_EQ(this->rows(L"Rubric"), before);
    const auto again = this->reload();
    EXPECT_EQ(namesOf(again->rubrics), (std::vector<std::wstring>{L"Б"}));
    EXPECT_EQ(namesOf(collectDescendants(*again)),
              (std::vector<std::wstring>{L"Б", L"А", L"А1", L"А11"}));
}

TYPED_TEST(RubricEditsTest, DeletingASubtreeRemovesItsRowsUnlessRefused) {
    auto& data = this->open();
    auto root = loadRubricRoot(data, L"items", L"Изделия");
    const auto a = addRubric(data, root, root, L"А");
    const auto a1 = addRubric(data, root, a, L"А1");
    addRubric(data, root, root, L"Б");

    std::vector<std::wstring> asked;
    // The callback is asked about each folder of the subtree, and an exception from it vetoes the
    // whole deletion.
    const auto refuseA1 = [&](const std::shared_ptr<Rubric>& f) {
        asked.push_back(f->name);
        if (f == a1) throw std::invalid_argument("непустая");
    };
    EXPECT_THROW(deleteRubric(data, root, a, refuseA1), std::invalid_argument);
    EXPECT_EQ(this->rows(L"Rubric"), 4);
    // The folders in memory must survive the veto as well as the rows.
    EXPECT_EQ(namesOf(root->rubrics), (std::vector<std::wstring>{L"А", L"Б"}));

    // The vetoed attempt has already written names here.
    asked.clear();
    EXPECT_TRUE(deleteRubric(data, root, a, [&](const auto& f) { asked.push_back(f->name); }));
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"А1", L"А"}));  // descendants first
    // Of 4 rows, А and А1 are gone; the root and Б remain.
    EXPECT_EQ(this->rows(L"Rubric"), 2);
    EXPECT_FALSE(deleteRubric(data, root, root, nullptr));
    EXPECT_EQ(namesOf(collectDescendants(*this->reload())), (std::vector<std::wstring>{L"Б"}));
}

// The folder goes back to its place in its list, also when it was dropped
// on its own parent (which would make it the last).
TYPED_TEST(RubricEditsTest, AFailedMoveLeavesTheDatabaseAndTheFoldersAsTheyWere) {
    auto& data = this->open();
    auto root = loadRubricRoot(data, L"items", L"Изделия");
    const auto a = addRubric(data, root, root, L"А");
    const auto b = addRubric(data, root, root, L"Б");
    addRubric(data, root, root, L"В");
    // Without this table the move can't be stored, while Rubric stays and its rows can still be
    // counted at the end.
    this->run(L"DROP TABLE rubricsOfRubric");
    // Both moves use the same tree, so the second also depends on the first having put А back.
    for (const auto& target : {b, root}) {
        EXPECT_THROW(moveRubric(data, root, a, target), odbc::odbc_error);
        EXPECT_EQ(pathsOf(*root), (std::vector<std::wstring>{L"А", L"Б", L"В"})) << tools::toNarrow(target->name);
    }
    EXPECT_EQ(this->rows(L"Rubric"), 4);
}

}  // namespace
}  // namespace qz::Tavrin::testing
