// Catalogue folders: the descriptor, the store of a catalogue's tree and the
// two tree helpers.
#include <gtest/gtest.h>

#include "app/core/catalogues/rubric.h"
#include "app/core/catalogues/rubric_fixtures.h"
#include "app/core/database/app_database_fixture.h"
#include "odbc/odbc_error.h"
#include "odbc/transaction.h"

namespace qz::Tavrin::testing {
namespace {

// Reads the Rubric descriptor back after registerRubricClasses() and checks its names, its single
// ancestor and its field list. The fields are compared as a whole vector, so a field added,
// dropped or put in another order fails the test.
TEST(RubricClassTest, DescribesNameRootAndChildren) {
    registerRubricClasses();
    const auto& descriptor = RubricClass::instance();
    EXPECT_EQ(descriptor.getTypeName(), L"class qz::Tavrin::Rubric");
    EXPECT_EQ(descriptor.getName(), L"Rubric");
    EXPECT_EQ(RubricVectorClass::instance().getName(), RubricPointerClass::instance().getName() + L"Vector");
    ASSERT_EQ(descriptor.getAncestors().size(), 1u);
    std::vector<std::wstring> fields;
    for (const auto& [name, field] : descriptor.getFields()) fields.push_back(name);
    EXPECT_EQ(fields, (std::vector<std::wstring>{L"name", L"root", L"rubrics"}));
    // newInstance() gives a bare pointer that no smart pointer owns, so it has to go back through
    // deleteInstance() below. Its id of 0 marks a folder that has no row yet.
    auto* made = static_cast<Rubric*>(descriptor.newInstance());
    EXPECT_TRUE(made->name.empty() && made->root.empty() && made->rubrics.empty());
    EXPECT_EQ(made->peekId(), 0);
    descriptor.deleteInstance(made);
}

// The tree is root with A (holding A1) and B. The walk leaves out the folder it starts from, so a
// leaf such as A1 gives an empty list.
TEST(RubricTreeTest, DescendantsComeDepthFirstInListOrder) {
    const auto a1 = folder(L"A1");
    const auto a = folder(L"A", {a1});
    const auto b = folder(L"B");
    const auto root = folder(L"root", {a, b});
    EXPECT_EQ(namesOf(collectDescendants(*root)), (std::vector<std::wstring>{L"A", L"A1", L"B"}));
    EXPECT_TRUE(collectDescendants(*a1).empty());

    // a1 is a grandchild: removeChild looks at the direct children, so root's list must stay A, B.
    removeChild(*root, a1);  // not a child of root
    EXPECT_EQ(namesOf(root->rubrics), (std::vector<std::wstring>{L"A", L"B"}));
    // C goes in behind B so that B is taken out of the middle and the rest must keep its order.
    const auto c = folder(L"C");
    root->rubrics.push_back(c);
    removeChild(*root, b);
    EXPECT_EQ(namesOf(root->rubrics), (std::vector<std::wstring>{L"A", L"C"}));
}

template <class Backend>
class RubricStoreTest : public AppDatabaseTest<Backend> {
protected:
    // A second connection changes the table at once: a read transaction left
    // open on the data connection would hold SQLite's lock against the
    // write, and PostgreSQL's table lock against the ALTER, past the timeout.
    void expectNoTransactionOn() {
        if (this->onSqlite()) {
            odbc::Connection other(odbc::fileDataSourceConnectionString(this->folderText()) +
                                   L"Timeout=500;");
            other.setAutoCommit(false);
            other.connect();
            // Setting name to itself asks for the write lock without changing a value, so the rows
            // the test goes on to read stay the same.
            EXPECT_NO_THROW(DatabaseTest<Backend>::run(other, L"UPDATE Rubric SET name = name"));
            return;
        }
        // SET LOCAL ends with this transaction, so the short timeout does not stay on the test's
        // connection. The rollback takes the probe column away again, which lets one test call
        // this method several times with the same column name.
        EXPECT_NO_THROW({
            odbc::Transaction altering(*this->connection);
            odbc::Statement timeout(*this->connection);
            timeout.setText(L"SET LOCAL lock_timeout = '2s'");
            timeout.execute(true);
            odbc::Statement alter(*this->connection);
            alter.setText(L"ALTER TABLE Rubric ADD COLUMN probe INTEGER");
            alter.execute(true);
            altering.rollback();
        });
    }
};

TYPED_TEST_SUITE(RubricStoreTest, Backends, BackendNames);

// A root is found by its root text; the name passed in matters just when the root has to be made.
// So the second call, with another name, still gets "Изделия" and the same id.
TYPED_TEST(RubricStoreTest, MissingRootIsMadeOnceAndFoundAfterwards) {
    auto& data = this->start().getDataConnection();
    const auto made = loadRubricRoot(data, L"items", L"Изделия");
    EXPECT_EQ(made->name, L"Изделия");
    EXPECT_EQ(made->root, L"items");
    EXPECT_TRUE(made->rubrics.empty());
    EXPECT_EQ(this->rows(L"Rubric"), 1);  // committed: another connection sees it

    const auto found = loadRubricRoot(data, L"items", L"другое имя");
    EXPECT_NE(found, made);  // every call reads its own objects
    EXPECT_EQ(found->getId(), made->getId());
    EXPECT_EQ(found->name, L"Изделия");
    EXPECT_TRUE(found->rubrics.empty());

    // Another root text gets a row of its own beside the first, hence two rows.
    const auto sheets = loadRubricRoot(data, L"sheets", L"Листы");
    EXPECT_NE(sheets->getId(), made->getId());
    EXPECT_EQ(this->rows(L"Rubric"), 2);
}

TYPED_TEST(RubricStoreTest, TheLowestKeyWinsBetweenTwoRoots) {
    auto& data = this->start().getDataConnection();
    // Inserted higher key first, so that the table's own order would pick it.
    this->run(L"INSERT INTO Rubric (id, name, root) VALUES (900, 'Поздний', 'items')");
    this->run(L"INSERT INTO Rubric (id, name, root) VALUES (500, 'Ранний', 'items')");
    const auto root = loadRubricRoot(data, L"items", L"Изделия");
    EXPECT_EQ(root->getId(), 500);
    EXPECT_EQ(root->name, L"Ранний");
    // Still the two inserted rows: a root was found, so none was made.
    EXPECT_EQ(this->rows(L"Rubric"), 2);
}

// Takes loadRubricRoot through its three ways out, root made, root found and an exception, and
// looks for an open transaction after each.
TYPED_TEST(RubricStoreTest, TheReadLeavesNoTransactionOpen) {
    auto& data = this->start().getDataConnection();
    loadRubricRoot(data, L"items", L"Изделия");  // made
    this->expectNoTransactionOn();
    loadRubricRoot(data, L"items", L"Изделия");  // found and loaded
    this->expectNoTransactionOn();
    // Without the table of child links the load throws. Rubric itself must stay, because the probe
    // that follows updates or alters it.
    this->run(L"DROP TABLE rubricsOfRubric");
    EXPECT_THROW(loadRubricRoot(data, L"items", L"Изделия"), odbc::odbc_error);
    this->expectNoTransactionOn();
}

TYPED_TEST(RubricStoreTest, StoredTreeLoadsWithItsOrder) {
    auto& data = this->start().getDataConnection();
    auto root = loadRubricRoot(data, L"materials", L"Материалы");
    // storeFolders takes just the names and the nesting from these folders; addRubric makes the
    // stored ones.
    storeFolders(data, root, root, {folder(L"Плиты", {folder(L"ЛДСП"), folder(L"МДФ")}), folder(L"Кромка")});

    // A new load builds its own objects from the rows, so the order checked is the stored one and
    // not that of root's lists in memory.
    auto loaded = loadRubricRoot(data, L"materials", L"Материалы");
    EXPECT_EQ(namesOf(collectDescendants(*loaded)),
              (std::vector<std::wstring>{L"Плиты", L"ЛДСП", L"МДФ", L"Кромка"}));

    // A renamed folder and a deleted one.
    renameRubric(data, loaded, loaded->rubrics[0], L"Листовые");
    // Index 1 below the renamed folder is "МДФ"; its sibling "ЛДСП" must survive.
    deleteRubric(data, loaded, loaded->rubrics[0]->rubrics[1], nullptr);
    const auto again = loadRubricRoot(data, L"materials", L"Материалы");
    EXPECT_EQ(namesOf(collectDescendants(*again)),
              (std::vector<std::wstring>{L"Листовые", L"ЛДСП", L"Кромка"}));
}

TYPED_TEST(RubricStoreTest, AFailedAddLeavesTheDatabaseAndTheFoldersAsTheyWere) {
    auto& data = this->start().getDataConnection();
    auto root = loadRubricRoot(data, L"parts", L"Детали");
    // Breaks the add by taking away the table of child links, while Rubric stays readable for the
    // count below.
    this->run(L"DROP TABLE rubricsOfRubric");
    EXPECT_THROW(addRubric(data, root, root, L"Фасады"), odbc::odbc_error);
    // The one row left is the root's own, so the failed add leaves no folder row behind, and
    // root's list in memory has not grown either.
    EXPECT_EQ(this->rows(L"Rubric"), 1);
    EXPECT_TRUE(root->rubrics.empty());
}

}  // namespace
}  // namespace qz::Tavrin::testing
