// Rows of a saved order damaged as a database can hold them (a link set to
// NULL, a count at the top of its range): the loader reads them, and the
// load check refuses the order with the fault named, on every backend.
#include <gmock/gmock.h>

#include "model_database.h"
#include "persistence/serialization_error.h"
#include "pvn/loaded_order_check.h"
#include "pvn/order_task.h"

namespace qz::odbc_persistence::testing {
namespace {

template <class Backend>
class DamagedRowsTest : public ModelDatabaseTest<Backend> {};
TYPED_TEST_SUITE(DamagedRowsTest, Backends, BackendNames);

TYPED_TEST(DamagedRowsTest, NullLinksAndHugeCountsAreRefusedAtLoad) {
    struct Case {
        const char* name;
        const wchar_t* damage;  // run on every saved order's rows
        const char* fault;      // empty: the order is sound
    };
    const Case cases[] = {
        {"sound order", nullptr, ""},
        {"no task", L"UPDATE tasksOfOrder SET secondId = NULL WHERE firstId IS NOT NULL",
         "задание не задано"},
        {"no pattern", L"UPDATE patternsOfOrderTask SET patternId = NULL", "карта раскроя не задана"},
        {"order part without part scheme", L"UPDATE partsOfOrder SET partSchemeId = NULL",
         "у детали заказа нет схемы детали"},
        {"no part of a task", L"UPDATE partsOfOrderTask SET valueId = NULL", "деталь задания не задана"},
        {"sheets of INT32_MAX", L"UPDATE patternsOfOrderTask SET quantity = 2147483647",
         "вне допустимого диапазона"},
        {"node that is its own child",
         L"UPDATE PatternNode SET lbNodeId = id WHERE lbNodeId IS NOT NULL", "встречается в дереве дважды"},
        {"cut level of INT32_MAX", L"UPDATE PatternNode SET cutLevel = 2147483647",
         "неверный уровень или направление реза узла"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FullOrder saved = this->savedOrder();
        if (c.damage) this->run(c.damage);
        const auto loaded = this->template loadFresh<pvn::OrderClass>(saved.order->getId());
        this->connection->commit();  // the read ends its transaction
        try {
            pvn::checkedOrder(loaded);
            EXPECT_STREQ(c.fault, "") << "no error";
        } catch (const persistence::invalid_object_graph& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.fault));
        }
        pvn::testing::unlinkTrees(loaded);
    }
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
