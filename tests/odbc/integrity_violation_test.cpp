// A statement refused for a constraint on the data (a key still referred
// to, a duplicate, a missing value) is told from other failures on both
// databases: PostgreSQL gives a state of class 23, SQLite's driver its
// general state with SQLite's constraint code; a duplicate key is told from
// the other constraints.
#include <gtest/gtest.h>

#include "odbc/connection.h"
#include "odbc/error_of.h"
#include "odbc/odbc_error.h"
#include "odbc/statement.h"
#include "support/odbc_backend.h"
#include "tools/text.h"

namespace qz::odbc::testing {
namespace {

TEST(IntegrityViolationStateTest, ClassTwentyThreeOnlyAndItsDuplicateKey) {
    const struct {
        const char* state;
        bool violation;
        bool unique;
    } cases[] = {
        {"23000", true, false},   // integrity constraint violation
        {"23503", true, false},   // a key still referred to
        {"23505", true, true},    // duplicate key
        {"23502", true, false},   // missing value
        {"HY000", false, false},  // general error
        {"42P01", false, false},  // missing table
        {"08S01", false, false},
        {"2350", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isIntegrityViolationState(c.state), c.violation) << c.state;
        EXPECT_EQ(isUniqueViolationState(c.state), c.unique) << c.state;
    }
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
    this->run(L"INSERT INTO Board (id, makerId) VALUES (3, 1)");
    this->connection->commit();
    const struct {
        const wchar_t* text;
        bool violation;
        bool unique;
    } cases[] = {
        {L"DELETE FROM Maker WHERE id = 1", true, false},                 // still referred to
        {L"INSERT INTO Board (id, makerId) VALUES (2, 7)", true, false},  // refers to nothing
        {L"INSERT INTO Maker (id, name) VALUES (1, 'b')", true, true},    // duplicate key
        {L"UPDATE Board SET id = 1 WHERE id = 3", true, true},            // duplicate key
        {L"INSERT INTO Maker (id, name) VALUES (2, NULL)", true, false},  // missing value
        {L"DELETE FROM MissingTable WHERE id = 1", false, false},
        {L"NOT SQL AT ALL", false, false},
    };
    for (const auto& [text, violation, unique] : cases) {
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
            EXPECT_EQ(error->isUniqueViolation(), unique) << tools::toNarrow(error->getDiagnostics());
            EXPECT_FALSE(error->isConnectionLost());
            EXPECT_EQ(error->getDriverText(), error->getDiagnostics());
        }
    }
}

}  // namespace
}  // namespace qz::odbc::testing
