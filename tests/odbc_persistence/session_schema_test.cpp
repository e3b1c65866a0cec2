#include "odbc_persistence/session_schema.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "backend.h"

namespace qz::odbc_persistence::testing {
namespace {

template <class Backend>
class SessionSchemaTest : public DatabaseTest<Backend> {};
TYPED_TEST_SUITE(SessionSchemaTest, Backends, BackendNames);

// Where the start looks for the program's tables, whatever the login's
// search path holds: the schema the path finds them in; past a path that
// misses them, the one schema holding them; never a guess between two.
TYPED_TEST(SessionSchemaTest, TheTablesAreFoundWhereTheyAreWhateverTheSearchPathHolds) {
    if (std::is_same_v<TypeParam, SqliteBackend>) {
        this->run(L"CREATE TABLE Orders (id INTEGER NOT NULL, PRIMARY KEY (id))");
        EXPECT_EQ(schemaOfTable(*this->connection, L"Orders"), L"");
        return;
    }
    struct Case {
        const char* what;
        std::vector<std::wstring> ordersIn;  // the schemas holding an order table
        std::wstring searchPath;
        std::wstring found;
    };
    const std::vector<Case> cases = {
        {"a new database", {}, L"\"$user\", public", L"public"},
        {"the tables on the path", {L"public"}, L"\"$user\", public", L"public"},
        {"the first of two on the path", {L"public", L"shop"}, L"shop, public", L"shop"},
        {"a path that misses the only tables", {L"public"}, L"elsewhere", L"public"},
        {"a path that misses the tables of two schemas", {L"public", L"shop"}, L"elsewhere", L"elsewhere"},
    };
    this->run(L"CREATE SCHEMA shop");
    this->run(L"CREATE SCHEMA elsewhere");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const wchar_t* schema : {L"public", L"shop"})
            this->run(L"DROP TABLE IF EXISTS " + std::wstring(schema) + L".Orders");
        for (const std::wstring& schema : c.ordersIn)
            this->run(L"CREATE TABLE " + schema + L".Orders (id INTEGER NOT NULL, PRIMARY KEY (id))");
        this->run(L"SET search_path TO " + c.searchPath);
        EXPECT_EQ(schemaOfTable(*this->connection, L"Orders"), c.found);
    }
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
