// Whole orders saved, loaded and saved again on every backend.
#include <algorithm>

#include "graph_compare.h"
#include "model_database.h"
#include "odbc/odbc_error.h"
#include "odbc_persistence/id_generator.h"
#include "odbc_persistence/row_errors.h"
#include "tools/errors.h"

namespace qz::odbc_persistence::testing {
namespace {

using cutting::PatternNode;

template <class Backend>
class SaveLoadTest : public ModelDatabaseTest<Backend> {
protected:
    // The keys of a collection table's rows, in key order.
    std::vector<std::wstring> rowKeys(const std::wstring& table) {
        return this->column(L"SELECT id FROM " + table + L" ORDER BY id");
    }
};
TYPED_TEST_SUITE(SaveLoadTest, Backends, BackendNames);

// A record without a key part.
struct Loose {
    std::int32_t size = 0;
};
class LooseClass : public meta::AggregateClass<Loose> {
public:
    static LooseClass& instance() { return meta::describedInstance<LooseClass>(); }
    LooseClass() : AggregateClass(L"class qz::odbc_persistence::testing::Loose", L"Loose") {}
    void* newInstance() const override { return new Loose(); }
    void build() override { addField<meta::IntClass>(L"size", &Loose::size); }
};

TYPED_TEST(SaveLoadTest, FullOrderComesBackFieldByField) {
    const LogWatch log;
    FullOrder saved = this->savedOrder();
    const std::int32_t key = saved.order->getId();

    auto loaded = this->template loadFresh<pvn::OrderClass>(key);
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded, saved.order);
    auto& descriptor = meta::SPClass<pvn::OrderClass>::instance();
    const auto differences = compareGraphs(descriptor, &saved.order, &loaded);
    EXPECT_TRUE(differences.empty()) << tools::toNarrow(differences.front());

    // The values that text with six digits would have changed.
    EXPECT_EQ(loaded->label, fullWidthLabel());
    EXPECT_EQ(loaded->items[0].item->cost, wardrobeCost);
    const auto& board = loaded->parts[0].material;
    EXPECT_EQ(board->cost, boardCost);
    EXPECT_EQ(board->minOffcutWidth, offcutWidth);
    EXPECT_EQ(loaded->parts[0].partScheme->getWidth(), sideWidth);
    EXPECT_EQ(loaded->parts[0].leftEdge->name, L"Кромка ПВХ");
    EXPECT_EQ(loaded->items[0].item->productionScheme.parts[0].part->leftEdge->cost, edgeCost);
    // One set shared by the order and its lines; one object per row.
    EXPECT_EQ(loaded->items[0].substitutionSet, loaded->substitutionSet);
    EXPECT_EQ(loaded->items[1].substitutionSet, loaded->substitutionSet);
    EXPECT_EQ(loaded->items[0].getOrder(), loaded);
    const auto& task = loaded->tasks.at(board);
    ASSERT_EQ(task->patterns.size(), 1u);
    const auto& pattern = task->patterns[0].pattern;
    EXPECT_EQ(countNodes(pattern->rootNode),
              countNodes(saved.order->tasks.at(saved.order->parts[0].material)
                             ->patterns[0].pattern->rootNode));
    EXPECT_EQ(pattern->tool, pattern->sheetScheme->cutPolicy->tool);

    // Values travel as parameters, never inside the statements.
    for (const std::wstring& line : log.statementLines())
        ASSERT_EQ(line.find(L"Ромашка"), std::wstring::npos) << tools::toNarrow(line);
}

// The program's keys come from the key table on a connection of their own,
// which must not wait for the save that asks it for keys.
TYPED_TEST(SaveLoadTest, KeysComeFromTheKeyTableDuringTheSave) {
    const auto keyConnection = this->openConnection(true);
    persistence::setCurrentIdGenerator(std::make_unique<ODBCIdGenerator>(*keyConnection, L"Id"));
    struct Uninstall {
        ~Uninstall() { persistence::setCurrentIdGenerator(nullptr); }
    } uninstall;

    FullOrder saved = this->savedOrder();
    EXPECT_EQ(saved.catalogue.tool->getId(), 1);  // the first key of its class
    auto loaded = this->template loadFresh<pvn::OrderClass>(saved.order->getId());
    const auto differences = compareGraphs(meta::SPClass<pvn::OrderClass>::instance(),
                                           &saved.order, &loaded);
    EXPECT_TRUE(differences.empty()) << tools::toNarrow(differences.front());
}

TYPED_TEST(SaveLoadTest, EmptyPointerWritesNothingAndKeylessRecordsAreRefused) {
    const LogWatch log;
    std::shared_ptr<Order> none;
    OutputODBCSerializer serializer(*this->connection, this->live, nullptr);
    saveValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, &none);
    EXPECT_TRUE(log.statementLines().empty());

    // Its object number would be stored as if it were a key.
    auto loose = std::make_shared<Loose>();
    OutputODBCSerializer another(*this->connection, this->live, nullptr);
    EXPECT_THROW(saveValue(meta::SPClass<LooseClass>::instance(), another, &loose),
                 std::logic_error);
    EXPECT_TRUE(log.statementLines().empty());
}

TYPED_TEST(SaveLoadTest, ObjectsInMemoryAreNotReadAgain) {
    FullOrder saved = this->savedOrder();
    const std::int32_t key = saved.order->getId();
    {
        const LogWatch log;
        EXPECT_EQ(this->template load<pvn::OrderClass>(key, this->live), saved.order);
        EXPECT_TRUE(log.statementLines().empty());
    }
    // Released, the order is read from its rows; its products stay those in
    // memory, with what they carry.
    const auto wardrobe = saved.catalogue.items[0];
    wardrobe->name = L"Шкаф изменён";
    saved.order.reset();
    const auto loaded = this->template load<pvn::OrderClass>(key, this->live);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->items[0].item, wardrobe);
    EXPECT_EQ(this->template load<pvn::OrderClass>(key, this->live), loaded);
}

// A root that no row stands for (another connection deleted it) is told
// apart from a damaged graph: the caller can say so.
TYPED_TEST(SaveLoadTest, MissingRootRowIsRefusedAsDeletedAndLeavesThePointer) {
    auto kept = std::make_shared<Order>();
    auto pointer = kept;
    InputODBCSerializer serializer(*this->connection, this->live, nullptr);
    EXPECT_THROW(loadValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, 4711, &pointer),
                 row_deleted_error);
    EXPECT_EQ(pointer, kept);
}

// Rows are compared with the stored ones: only those that differ are written.
TYPED_TEST(SaveLoadTest, SecondSaveWritesOnlyTheChangedRows) {
    FullOrder saved = this->savedOrder();
    const auto before = this->tableRows();
    const auto partKeys = this->rowKeys(L"partsOfOrder");
    {
        const LogWatch log;
        this->template save<pvn::OrderClass>(saved.order);
        for (const wchar_t* write : {L"INSERT", L"UPDATE", L"DELETE"})
            EXPECT_EQ(statementsStartingWith(log, write).size(), 0u) << tools::toNarrow(write);
        EXPECT_EQ(this->tableRows(), before);
        EXPECT_EQ(this->rowKeys(L"partsOfOrder"), partKeys);
    }
    saved.order->parts[1].quantity += 5;
    const LogWatch log;
    this->template save<pvn::OrderClass>(saved.order);
    auto writes = statementsStartingWith(log, L"INSERT");
    // The order's row too, for its change count.
    ASSERT_EQ(writes.size(), 2u);
    const auto orderRow = std::find_if(writes.begin(), writes.end(), [](const std::wstring& write) {
        return write.rfind(L"INSERT INTO Orders ", 0) == 0;
    });
    ASSERT_NE(orderRow, writes.end());
    writes.erase(orderRow);
    EXPECT_EQ(writes[0].rfind(L"INSERT INTO partsOfOrder ", 0), 0u) << tools::toNarrow(writes[0]);
    // One row, written over the stored one.
    EXPECT_EQ(writes[0].find(L"), ("), std::wstring::npos) << tools::toNarrow(writes[0]);
    EXPECT_NE(writes[0].find(L" ON CONFLICT "), std::wstring::npos) << tools::toNarrow(writes[0]);
    EXPECT_EQ(this->tableRows(), before);
    EXPECT_EQ(this->rowKeys(L"partsOfOrder"), partKeys);
    EXPECT_EQ(this->template loadFresh<pvn::OrderClass>(saved.order->getId())->parts[1].quantity,
              saved.order->parts[1].quantity);
}

// A row stands for a position in the collection, not for an element.
TYPED_TEST(SaveLoadTest, RemovingTheFirstOfFiveShiftsTheRows) {
    auto order = std::make_shared<Order>();
    for (std::int32_t quantity = 1; quantity <= 5; ++quantity)
        order->parts.emplace_back(
            cutting::makePartScheme(L"Д-" + std::to_wstring(quantity), L"", false, 0.5, 0.5),
            quantity);
    this->template save<pvn::OrderClass>(order);
    const auto keys = this->rowKeys(L"partsOfOrder");
    ASSERT_EQ(keys.size(), 5u);

    order->parts.erase(order->parts.begin());
    const LogWatch log;
    this->template save<pvn::OrderClass>(order);
    EXPECT_EQ(statementsStartingWith(log, L"DELETE").size(), 1u);
    // Rows are rewritten in place, none added.
    for (const std::wstring& write : statementsStartingWith(log, L"INSERT"))
        EXPECT_NE(write.find(L"ON CONFLICT"), std::wstring::npos) << tools::toNarrow(write);
    EXPECT_EQ(this->rowKeys(L"partsOfOrder"),
              std::vector<std::wstring>(keys.begin(), keys.begin() + 4));
    EXPECT_EQ(this->column(L"SELECT quantity FROM partsOfOrder ORDER BY id"),
              (std::vector<std::wstring>{L"2", L"3", L"4", L"5"}));
    // Part schemes are shared: the one no part uses any more stays.
    EXPECT_EQ(this->rowsOf(L"PartScheme"), 5);

    // One more element takes a new row after the others.
    order->parts.emplace_back(cutting::makePartScheme(L"Д-6", L"", false, 0.5, 0.5), 6);
    this->template save<pvn::OrderClass>(order);
    const auto grown = this->rowKeys(L"partsOfOrder");
    ASSERT_EQ(grown.size(), 5u);
    EXPECT_GT(std::stoi(grown[4]), std::stoi(keys[4]));
    const auto loaded = this->template loadFresh<pvn::OrderClass>(order->getId());
    ASSERT_EQ(loaded->parts.size(), 5u);
    EXPECT_EQ(loaded->parts[0].quantity, 2);
    EXPECT_EQ(loaded->parts[4].quantity, 6);
    EXPECT_EQ(loaded->parts[4].getLabel(), L"Д-6");
}

TYPED_TEST(SaveLoadTest, ReplacedPatternIsDeletedWithItsTree) {
    FullOrder saved = this->savedOrder();
    auto& batch = saved.order->tasks.at(saved.order->parts[0].material)->patterns[0];
    const std::int32_t oldKey = batch.pattern->getId();
    const int sheetsBefore = this->rowsOf(L"Sheet");

    const auto& scheme = saved.order->parts[1].partScheme;
    batch.pattern = pvn::testing::rowsPattern(saved.sheets, {{scheme, 2}});
    const int nodes = countNodes(batch.pattern->rootNode);
    this->template save<pvn::OrderClass>(saved.order);

    EXPECT_EQ(this->column(L"SELECT id FROM Pattern"),
              std::vector<std::wstring>{std::to_wstring(batch.pattern->getId())});
    EXPECT_NE(batch.pattern->getId(), oldKey);
    EXPECT_EQ(this->rowsOf(L"PatternNode"), nodes);
    EXPECT_EQ(this->rowsOf(L"CutOperation"), 1);
    EXPECT_EQ(this->rowsOf(L"TrimOperation"), 1);
    // Sheets are shared objects: those of the old tree stay.
    EXPECT_GE(this->rowsOf(L"Sheet"), sheetsBefore);
}

TYPED_TEST(SaveLoadTest, ReplacedPatternStillInMemoryStopsTheSave) {
    FullOrder saved = this->savedOrder();
    auto& batch = saved.order->tasks.at(saved.order->parts[0].material)->patterns[0];
    const auto old = batch.pattern;  // an undo step, say, still holds it
    batch.pattern = pvn::testing::rowsPattern(saved.sheets, {{saved.order->parts[1].partScheme, 2}});
    const auto before = this->tableRows();
    try {
        this->template save<pvn::OrderClass>(saved.order);
        FAIL() << "saved";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Объект класса [Pattern] используется в данный момент"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(this->tableRows(), before);
}

// Independent classes (flag 1) are written only as roots; shared ones
// (flag 2) through their owners, but never deleted through them.
TYPED_TEST(SaveLoadTest, IndependentAndSharedClassesKeepTheirRules) {
    FullOrder saved = this->savedOrder();
    const auto board = saved.catalogue.materials[1];
    auto& part = saved.order->parts[0];
    board->name = L"Изменено в памяти";
    part.partScheme->label = L"Б-1 новая";
    const auto oldScheme = part.partScheme;
    part.material = saved.catalogue.materials[2];
    const auto materialsBefore = this->rowsOf(L"Material");
    this->template save<pvn::OrderClass>(saved.order);

    EXPECT_EQ(this->column(L"SELECT name FROM Material WHERE id = " + std::to_wstring(board->getId())),
              std::vector<std::wstring>{L"ЛДСП Дуб"});
    EXPECT_EQ(this->rowsOf(L"Material"), materialsBefore);  // the replaced board stays
    EXPECT_EQ(this->column(L"SELECT label FROM PartScheme WHERE id = " +
                           std::to_wstring(oldScheme->getId())),
              std::vector<std::wstring>{L"Б-1 новая"});

    // A new shared object is inserted through its owner; the replaced one stays.
    part.partScheme = cutting::makePartScheme(L"Б-2", L"", false, 0.3, 0.3);
    const int schemes = this->rowsOf(L"PartScheme");
    this->template save<pvn::OrderClass>(saved.order);
    EXPECT_EQ(this->rowsOf(L"PartScheme"), schemes + 1);

    // An independent object that was never saved cannot be linked to.
    part.material = pvn::testing::material(L"Не сохранён");
    const auto before = this->tableRows();
    EXPECT_THROW(this->template save<pvn::OrderClass>(saved.order), odbc::odbc_error);
    EXPECT_EQ(this->tableRows(), before);
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
