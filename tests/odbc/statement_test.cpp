/*
 * Checks how a Statement turns named markers such as ?id? into plain "?" ones, binds the
 * registered holders to them, runs the text and logs it. Each test gets a small table Material,
 * registers parameters, sets a text, executes it and often reads the ids back through raw ODBC
 * calls. execute(true) runs the text directly, while execute(false) prepares it and keeps it
 * prepared for the next execution. A new text drops both the prepared and the bound state; a new
 * parameter drops the bound state.
 */
#include "odbc/statement.h"

#include "support/odbc_backend.h"
#include "odbc/odbc_error.h"
#include "tools/text.h"

#include <climits>

namespace qz::odbc::testing {
namespace {

std::shared_ptr<LongDataHolder> number(const std::wstring& name, std::int32_t value) {
    auto holder =
        std::make_shared<LongDataHolder>(name, domains::IntegerDomain(name, INT32_MIN, INT32_MAX));
    holder->setValue(value);
    return holder;
}

// The width of 63 is that of the externalLabel column.
std::shared_ptr<StringDataHolder> text(const std::wstring& name, const std::wstring& value) {
    auto holder = std::make_shared<StringDataHolder>(name, domains::StringDomain{0, 63});
    holder->setValue(value);
    return holder;
}

template <class Backend>
class StatementTest : public DatabaseTest<Backend> {
protected:
    void SetUp() override {
        DatabaseTest<Backend>::SetUp();
        // After a skip or a failure in the base SetUp() there may be no connection for run() to
        // use.
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFailure()) return;
        this->run(L"CREATE TABLE Material (id INTEGER NOT NULL, externalLabel VARCHAR(63), "
                  L"rubricId INTEGER, PRIMARY KEY(id))");
        // Rubric 7 has rows 1 and 3 and the label ДСП rows 1 and 2, so a mix-up of the two
        // conditions shows in the ids.
        this->run(L"INSERT INTO Material (id, externalLabel, rubricId) VALUES (1, 'ДСП', 7)");
        this->run(L"INSERT INTO Material (id, externalLabel, rubricId) VALUES (2, 'ДСП', 8)");
        this->run(L"INSERT INTO Material (id, externalLabel, rubricId) VALUES (3, 'МДФ', 7)");
    }

    // The ids a query returns, in order.
    std::vector<int> ids(Statement& statement) {
        // The id has to be the first column of the result. The holder is local and the driver
        // keeps the address of its buffer, so SQL_UNBIND must come before the return. SQL_CLOSE
        // ends the result so that the statement can be executed again. An error ends the loop just
        // as the last row does, and shows as a short list.
        auto id = number(L"id", 0);
        id->bindColumn(statement, 1);
        std::vector<int> result;
        while (SQL_SUCCEEDED(SQLFetch(statement.getHandle().get()))) result.push_back(id->getValue());
        SQLFreeStmt(statement.getHandle().get(), SQL_CLOSE);
        SQLFreeStmt(statement.getHandle().get(), SQL_UNBIND);
        return result;
    }
};
TYPED_TEST_SUITE(StatementTest, Backends, BackendNames);

// Positions follow the markers from left to right, whatever the order of registration.
TYPED_TEST(StatementTest, MarkersBecomePositionsInTextOrder) {
    Statement statement(*this->connection);
    // id is registered first but its marker comes second. Bound in order of registration, the
    // label would be compared with 1; bound by the text, rows 1 and 2 have the label and id <> 1
    // leaves 2.
    statement.addParameter(number(L"id", 1));
    statement.addParameter(text(L"externalLabel", L"ДСП"));
    statement.setText(
        L"SELECT id FROM Material WHERE externalLabel = ?externalLabel? AND id <> ?id? ORDER BY id");
    statement.execute(false);
    EXPECT_EQ(statement.getBoundText(),
              L"SELECT id FROM Material WHERE externalLabel = ? AND id <> ? ORDER BY id");
    EXPECT_EQ(this->ids(statement), std::vector<int>{2});
}

TYPED_TEST(StatementTest, BoundTexts) {
    // With rubricId = 7 the third text takes rows 1 and 3 by its first condition, and row 3 again
    // by the second, as 3 + 4 = 7.
    struct Case {
        const wchar_t* text;
        const wchar_t* bound;
        std::vector<int> ids;
    } cases[] = {
        {L"SELECT id FROM Material WHERE rubricId = ?rubricId? ORDER BY id",
         L"SELECT id FROM Material WHERE rubricId = ? ORDER BY id", {1, 3}},
        {L"SELECT id FROM Material WHERE id = 2 or id = ?rubricId? ORDER BY id",
         L"SELECT id FROM Material WHERE id = 2 or id = ? ORDER BY id", {2}},
        // One holder serves every occurrence of its name.
        {L"SELECT id FROM Material WHERE rubricId = ?rubricId? OR id + 4 = ?rubricId? ORDER BY id",
         L"SELECT id FROM Material WHERE rubricId = ? OR id + 4 = ? ORDER BY id", {1, 3}},
        // No markers: nothing is bound.
        {L"SELECT id FROM Material ORDER BY id", L"SELECT id FROM Material ORDER BY id",
         {1, 2, 3}},
    };
    for (const auto& c : cases) {
        Statement statement(*this->connection);
        statement.addParameter(number(L"rubricId", 7));
        // Registered but named in no text; if it were bound, the parameters would outnumber the
        // markers.
        statement.addParameter(number(L"unused", 0));
        statement.setText(c.text);
        statement.execute(true);
        EXPECT_EQ(statement.getBoundText(), c.bound);
        EXPECT_EQ(this->ids(statement), c.ids) << tools::toNarrow(c.text);
    }
}

// A replaced marker leaves "?" behind; the search goes on after it, so that
// "?" never opens a second marker, and unknown markers stay as written.
TYPED_TEST(StatementTest, MarkerSearchGoesOnAfterTheReplacement) {
    Statement statement(*this->connection);
    statement.addParameter(number(L"a", 1));
    statement.addParameter(number(L"b", 2));
    statement.setText(L"SELECT ?a?b? FROM Material WHERE id = ?c?");
    // ?a? becomes "?", and together with the rest this reads ?b?. A search starting again at that
    // "?" would take it for the marker of b. ?c? has no holder and stays, so the database refuses
    // the text, but the bound text can still be read afterwards.
    EXPECT_THROW(statement.execute(true), odbc_error);
    EXPECT_EQ(statement.getBoundText(), L"SELECT ?b? FROM Material WHERE id = ?c?");
    // A "?" would end the name's marker early.
    EXPECT_THROW(statement.addParameter(number(L"a?b", 3)), std::logic_error);
}

TYPED_TEST(StatementTest, PreparedOnceAndLoggedAtEachExecution) {
    auto id = number(L"id", 1);
    auto label = text(L"externalLabel", L"Фанера");
    Statement statement(*this->connection);
    statement.addParameter(id);
    statement.addParameter(label);
    statement.setText(L"UPDATE Material SET externalLabel = ?externalLabel? WHERE id = ?id?");
    const LogWatch log;
    statement.execute(false);
    EXPECT_TRUE(statement.isPrepared());
    id->setValue(2);  // the driver reads the holder at each execution
    statement.execute(false);
    const std::wstring line = L"getBoundText() = UPDATE Material SET externalLabel = ? WHERE id = ?";
    EXPECT_EQ(log.statementLines(), (std::vector<std::wstring>{line, line}));
    EXPECT_EQ(log.lines().size(), 2u);  // no value, no other line
    this->connection->commit();

    Statement check(*this->connection);
    // The label is written as a literal, so this check does not rest on binding. Both rows have it
    // only if the second execution read id = 2.
    check.setText(L"SELECT id FROM Material WHERE externalLabel = 'Фанера' ORDER BY id");
    check.execute(true);
    EXPECT_EQ(this->ids(check), (std::vector<int>{1, 2}));

    // A new text binds and prepares again.
    statement.setText(L"DELETE FROM Material WHERE id = ?id?");
    // The marker of id was second in the UPDATE and is first in the DELETE, so the old binding
    // would no longer fit.
    EXPECT_FALSE(statement.isPrepared());
    EXPECT_FALSE(statement.areParametersBound());
    statement.execute(false);
    EXPECT_TRUE(statement.isPrepared());
    EXPECT_EQ(statement.getBoundText(), L"DELETE FROM Material WHERE id = ?");
}

TYPED_TEST(StatementTest, StatementsThatTouchNoRowComplete) {
    Statement statement(*this->connection);
    statement.addParameter(number(L"id", 99));
    statement.setText(L"UPDATE Material SET rubricId = 1 WHERE id = ?id?");
    // ODBC 3 answers SQL_NO_DATA to an UPDATE or DELETE that meets no row; it has to count as
    // success, whether run directly or prepared.
    EXPECT_NO_THROW(statement.execute(true));
    EXPECT_NO_THROW(statement.execute(false));
    statement.setText(L"DELETE FROM Material WHERE id = ?id?");
    EXPECT_NO_THROW(statement.execute(false));
}

// A holder whose buffer type the driver manager refuses.
class UnbindableHolder : public LongDataHolder {
public:
    using LongDataHolder::LongDataHolder;
    SQLSMALLINT getCType() const override { return 9999; }
};

// A failed binding leaves the statement unbound, so that the next execution
// binds from the start; a failed preparation leaves it unprepared.
TYPED_TEST(StatementTest, FailedBindingAndPreparationLeaveTheirFlagsDown) {
    Statement statement(*this->connection);
    auto refused = std::make_shared<UnbindableHolder>(
        L"id", domains::IntegerDomain(L"id", INT32_MIN, INT32_MAX));
    refused->setValue(1);
    statement.addParameter(refused);
    statement.setText(L"SELECT id FROM Material WHERE id = ?id?");
    try {
        statement.execute(false);
        FAIL() << "bound a buffer of no C type";
    } catch (const odbc_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Не могу привязать параметр, [data_holder.cpp, ", 0), 0u)
            << e.what();
        EXPECT_FALSE(e.getDiagnostics().empty());
    }
    // A flag left up would let the next execution skip the binding and run without its parameter.
    EXPECT_FALSE(statement.areParametersBound());
    EXPECT_FALSE(statement.isPrepared());

    Statement broken(*this->connection);
    // There are no parameters, so the binding cannot be what fails.
    broken.setText(L"SELEC id FROM Material");
    try {
        broken.execute(false);
        FAIL() << "ran a broken text";
    } catch (const odbc_error& e) {
        // psqlODBC may leave the parsing to the execution.
        const std::string what = e.what();
        // isPrepared() tells which step failed: false means that the preparation was refused, true
        // that it went through and the execution failed.
        if (broken.isPrepared())
            EXPECT_EQ(what.rfind("Невозможно выполнить подготовленный запрос, [statement.cpp, ", 0), 0u) << what;
        else
            EXPECT_EQ(what.rfind("Невозможно подготовить запрос, [statement.cpp, ", 0), 0u) << what;
    }
    // The owner closes what the failed execution left open (psqlODBC keeps
    // the failed result until then).
    SQLFreeStmt(broken.getHandle().get(), SQL_CLOSE);
}

TYPED_TEST(StatementTest, ParameterTable) {
    Statement statement(*this->connection);
    auto first = number(L"id", 1);
    statement.addParameter(first);
    statement.setText(L"SELECT id FROM Material WHERE id = ?id?");
    statement.execute(true);
    EXPECT_TRUE(statement.areParametersBound());
    try {
        statement.addParameter(number(L"id", 2));
        FAIL() << "duplicate accepted";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Параметр [id] уже существует, [statement.cpp, ", 0), 0u);
    }
    // The refused duplicate has not replaced the first holder.
    EXPECT_EQ(statement.getParameter(L"id"), first);
    // Parameter names are matched by exact case, so ID is unknown although id is registered.
    EXPECT_THROW(statement.getParameter(L"ID"), std::logic_error);
    // A new parameter unbinds, so that the next execution binds again.
    statement.addParameter(number(L"other", 0));
    EXPECT_FALSE(statement.areParametersBound());
}

}  // namespace
}  // namespace qz::odbc::testing
