// A statement refused for a constraint on the data (a key still referred
// to, a duplicate, a missing value) is told from other failures on both
// databases: PostgreSQL gives a state of class 23, SQLite's driver its
// general state with SQLite's constraint code.
#include <gtest/gtest.h>

#include "odbc/connection.h"
#include "odbc/error_of.h"
#include "odbc/odbc_error.h"
#include "odbc/statement.h"
#include "support/odbc_backend.h"
#include "tools/text.h"

namespace qz::odbc::testing {
namespace {

TEST(IntegrityViolationStateTest, ClassTwentyThreeOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"23000", true},   // integrity constraint violation
        {"23503", true},   // a key still referred to
        {"23505", true},   // duplicate key
        {"23502", true},   // missing value
        {"HY000", false},  // general error
        {"42P01", false},  // missing table
        {"08S01", false},
        {"2350", false},
        {"", false},
    };
    for (const auto& [state, violation] : cases)
        EXPECT_EQ(isIntegrityViolationState(state), violation) << state;
}

template <class Backend>
using IntegrityViolationTest = DatabaseTest<Backend>;
TYPED_TEST_SUITE(IntegrityViolationTest, Backends, BackendNames);

TYPED_TEST(IntegrityViolationTest, RefusalsForTheDataAreToldFromOtherFailures) {
    this->run(L"CREATE TABLE Maker (id INTEGER NOT NULL, name VARCHAR(20) NOT NULL, "
              L"PRIMARY KEY(id))");
    this->run(L"CREATE TABLE Board (id INTEGER NOT NULL, makerId INTEGER, PRIMARY KEY(id), "
              L"FOREIGN KEY(makerId) REFERENCES Maker(id))");
    this->run(L"INSERT INTO Maker (id, name) VALUES (1, 'a')");
    this->run(L"INSERT INTO Board (id, makerId) VALUES (1, 1)");
    this->connection->commit();
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"DELETE FROM Maker WHERE id = 1", true},                   // still referred to
        {L"INSERT INTO Board (id, makerId) VALUES (2, 7)", true},    // refers to nothing
        {L"INSERT INTO Maker (id, name) VALUES (1, 'b')", true},     // duplicate key
        {L"INSERT INTO Maker (id, name) VALUES (2, NULL)", true},    // missing value
        {L"DELETE FROM MissingTable WHERE id = 1", false},
        {L"NOT SQL AT ALL", false},
    };
    for (const auto& [text, violation] : cases) {
        SCOPED_TRACE(tools::toNarrow(text));
        for (bool direct : {true, false}) {
            const auto error = errorOf([&, text = text] {
                Statement statement(*this->connection);
                statement.setText(text);
                statement.execute(direct);
            });
            ASSERT_TRUE(error);
            this->connection->rollback();
            EXPECT_EQ(error->isIntegrityViolation(), violation)
                << tools::toNarrow(error->getDiagnostics());
            EXPECT_FALSE(error->isConnectionLost());
            EXPECT_EQ(error->getDriverText(), error->getDiagnostics());
        }
    }
}

}  // namespace
}  // namespace qz::odbc::testing
