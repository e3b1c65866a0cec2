// The rules of saving, loading and deleting seen on the small test model,
// where each rule shows in a few rows: collection rows by position, the key
// sequences of collection rows, cycles, empty and NULL texts, the order of
// deletion.
#include <algorithm>

#include "fixtures.h"
#include "serializer_fixture.h"
#include "odbc_persistence/structure_builder.h"

namespace qz::odbc_persistence::testing {
namespace {

// Counts keys per sequence name on top of the in-memory generator.
class CountingGenerator : public persistence::IIdGenerator {
public:
    explicit CountingGenerator(std::map<std::wstring, int>& names) : names_(names) {}
    std::int32_t nextId(const std::wstring& name) override {
        ++names_[name];
        return inner_.nextId(name);
    }

private:
    std::map<std::wstring, int>& names_;
    persistence::DefaultIdGenerator inner_;
};

template <class Backend>
class GraphRulesTest : public SerializerTest<Backend> {
protected:
    void SetUp() override {
        SerializerTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        persistence::setCurrentIdGenerator(nullptr);  // every sequence from 1
        configureFixtureMapping();
        ODBCStructureBuilder builder(*this->connection);
        builder.addClass(OrderClass::instance());
        builder.addClass(NoteClass::instance());
        builder.buildAll();
        this->connection->commit();
    }

    void TearDown() override {
        Mapper::instance().clearRecordsetPool();
        persistence::setCurrentIdGenerator(nullptr);
        SerializerTest<Backend>::TearDown();
    }

    std::vector<std::wstring> column(const std::wstring& query) {
        odbc::Recordset rs(L"", *this->connection);
        rs.executeQuery(query);
        std::vector<std::wstring> values;
        while (rs.fetch())
            values.push_back(rs.getColumn(0)->holder->isNull()
                                 ? L"NULL"
                                 : rs.getColumn(0)->holder->getAsString());
        rs.closeCursor();
        this->connection->commit();
        return values;
    }

};
TYPED_TEST_SUITE(GraphRulesTest, Backends, BackendNames);

std::shared_ptr<Material> material(const std::wstring& name) {
    auto made = std::make_shared<Material>();
    made->name = name;
    return made;
}

TYPED_TEST(GraphRulesTest, CollectionRowsBelongToPositions) {
    std::map<std::wstring, int> drawn;
    persistence::setCurrentIdGenerator(std::make_unique<CountingGenerator>(drawn));
    auto order = std::make_shared<Order>();
    for (std::int32_t count = 1; count <= 5; ++count) order->items.push_back({count, nullptr});
    order->scheme.lines.push_back({9, nullptr});
    this->template save<OrderClass>(order);
    // Each collection's rows number in the sequence of its path.
    const std::wstring root = L"class qz::odbc_persistence::testing::Order";
    EXPECT_EQ(drawn[root + L"/items"], 5);
    EXPECT_EQ(drawn[root + L"/scheme/lines"], 1);
    const auto keys = this->column(L"SELECT id FROM itemsOfOrder ORDER BY id");
    ASSERT_EQ(keys.size(), 5u);

    // The last element gone: exactly the row with the highest key goes.
    order->items.pop_back();
    {
        const LogWatch log;
        this->template save<OrderClass>(order);
        EXPECT_EQ(statementsStartingWith(log, L"DELETE").size(), 1u);
        EXPECT_TRUE(statementsStartingWith(log, L"INSERT").empty());
    }
    EXPECT_EQ(this->column(L"SELECT id FROM itemsOfOrder ORDER BY id"),
              std::vector<std::wstring>(keys.begin(), keys.begin() + 4));

    // A new element: a new row with the next key of the sequence.
    order->items.push_back({6, nullptr});
    this->template save<OrderClass>(order);
    EXPECT_EQ(drawn[root + L"/items"], 6);
    const auto grown = this->column(L"SELECT id FROM itemsOfOrder ORDER BY id");
    ASSERT_EQ(grown.size(), 5u);
    EXPECT_GT(std::stoi(grown[4]), std::stoi(keys[4]));
    EXPECT_EQ(this->column(L"SELECT count FROM itemsOfOrder ORDER BY id"),
              (std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"6"}));
}

TYPED_TEST(GraphRulesTest, SharedObjectsAndCyclesAreWrittenAndReadOnce) {
    auto order = std::make_shared<Order>();
    order->parent = order;  // a cycle through the order itself
    const auto oak = material(L"Дуб");
    order->items = {{1, oak}, {2, oak}};
    order->scheme.lines = {{3, oak}};
    order->tasks[oak] = std::make_shared<OrderTask>();
    order->tasks[oak]->material = oak;
    {
        const LogWatch log;
        this->template save<OrderClass>(order);
        // Each row once, links and all: a row may link to itself in its
        // own statement.
        EXPECT_EQ(statementsStartingWith(log, L"INSERT INTO Material ").size(), 1u);
        EXPECT_EQ(statementsStartingWith(log, L"INSERT INTO Orders ").size(), 1u);
        EXPECT_TRUE(statementsStartingWith(log, L"UPDATE").empty());
    }
    const auto loaded = this->template loadFresh<OrderClass>(order->getId());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->parent.lock(), loaded);
    ASSERT_EQ(loaded->items.size(), 2u);
    EXPECT_TRUE(loaded->items[0].material);
    EXPECT_EQ(loaded->items[0].material, loaded->items[1].material);
    EXPECT_EQ(loaded->scheme.lines.at(0).material, loaded->items[0].material);
    ASSERT_EQ(loaded->tasks.size(), 1u);
    EXPECT_EQ(loaded->tasks.begin()->first, loaded->items[0].material);
    EXPECT_EQ(loaded->tasks.begin()->second->material, loaded->items[0].material);
}

// Rows that link round through one table cannot all go in first: the link
// that closes the round is written empty and filled in after the rows.
TYPED_TEST(GraphRulesTest, LinksThatCloseACycleAreFilledInAtTheEnd) {
    auto first = std::make_shared<Order>();
    auto second = std::make_shared<Order>();
    auto third = std::make_shared<Order>();
    first->parent = second;
    second->parent = third;
    third->parent = first;
    {
        const LogWatch log;
        this->template save<OrderClass>(first);
        const auto writes = statementsStartingWith(log, L"INSERT INTO Orders ");
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0].find(L" ON CONFLICT "), std::wstring::npos);  // all three rows
        EXPECT_NE(writes[1].find(L" ON CONFLICT "), std::wstring::npos);  // one link filled in
        EXPECT_EQ(writes[1].find(L"), ("), std::wstring::npos);
    }
    const auto key = [](const std::shared_ptr<Order>& order) { return std::to_wstring(order->getId()); };
    for (const auto& [order, parent] : {std::pair{first, second}, {second, third}, {third, first}})
        EXPECT_EQ(this->column(L"SELECT parentId FROM Orders WHERE id = " + key(order)),
                  std::vector<std::wstring>{key(parent)});
}

// An empty text is a value: it is stored as such, not as NULL. A NULL
// written by someone else reads as the empty text.
TYPED_TEST(GraphRulesTest, EmptyTextsAreStoredAndNullsReadAsEmpty) {
    auto order = std::make_shared<Order>();
    order->label = L"Заказ";
    order->tags = {L"", L"срочно"};
    this->template save<OrderClass>(order);
    EXPECT_EQ(this->column(L"SELECT customer FROM Orders"), std::vector<std::wstring>{L""});
    EXPECT_EQ(this->column(L"SELECT value FROM tagsOfOrder ORDER BY id"),
              (std::vector<std::wstring>{L"", L"срочно"}));

    this->run(L"UPDATE Orders SET label = NULL");
    this->run(L"UPDATE tagsOfOrder SET value = NULL");
    const auto loaded = this->template loadFresh<OrderClass>(order->getId());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->label, L"");
    EXPECT_EQ(loaded->tags, (std::vector<std::wstring>{L"", L""}));
}

TYPED_TEST(GraphRulesTest, ObjectRowsAreDeletedByClassInGroups) {
    auto order = std::make_shared<Order>();
    std::vector<std::shared_ptr<Material>> materials;
    for (const wchar_t* name : {L"Бук", L"Дуб", L"Ясень"}) {
        materials.push_back(material(name));
        order->items.push_back({1, materials.back()});
    }
    // Reached in the order of the keys reversed.
    order->tasks[materials[2]] = std::make_shared<OrderTask>();
    order->tasks[materials[0]] = std::make_shared<OrderTask>();
    order->substitutionSet = std::make_shared<SubstitutionSet>();
    order->substitutionSet->materials = {materials[2], materials[1]};
    this->template save<OrderClass>(order);
    const std::int32_t key = order->getId();
    order.reset();
    materials.clear();

    const LogWatch log;
    this->template remove<OrderClass>(key);
    std::vector<std::wstring> objectDeletes;
    for (const std::wstring& text : statementsStartingWith(log, L"DELETE FROM "))
        if (text.find(L"Of") == std::wstring::npos) objectDeletes.push_back(text);
    // One statement per class for all its objects, each object once though
    // the walk meets the materials several times.
    ASSERT_EQ(objectDeletes.size(), 4u);
    const auto table = [](const std::wstring& text) {
        return text.substr(12, text.find(L' ', 12) - 12);
    };
    // Type names: ...Material, ...Order, ...OrderTask, ...SubstitutionSet.
    std::vector<std::wstring> tables;
    std::transform(objectDeletes.begin(), objectDeletes.end(), std::back_inserter(tables), table);
    EXPECT_EQ(tables, (std::vector<std::wstring>{L"Material", L"Orders", L"OrderTask", L"SubstitutionSet"}));
    EXPECT_NE(objectDeletes[0].find(L"IN (?, ?, ?)"), std::wstring::npos) << tools::toNarrow(objectDeletes[0]);
    for (const wchar_t* left : {L"Material", L"Orders", L"OrderTask", L"SubstitutionSet",
                                L"itemsOfOrder", L"tasksOfOrder", L"materialsOfSubstitutionSet"})
        EXPECT_EQ(this->countRows(*this->connection, left), 0) << tools::toNarrow(left);
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
