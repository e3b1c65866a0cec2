// A connection that the server ended is told from an ordinary failure, and
// the same connection object can be opened again in place.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "odbc/connection.h"
#include "odbc/error_of.h"
#include "odbc/odbc_error.h"
#include "odbc/recordset.h"
#include "odbc/statement.h"
#include "support/odbc_backend.h"
#include "support/scoped_process_locale.h"
#include "tools/text.h"

namespace qz::odbc::testing {
namespace {

void runText(Connection& on, const std::wstring& text, bool direct = true) {
    Statement statement(on);
    statement.setText(text);
    statement.execute(direct);
}

TEST(LostConnectionStateTest, ConnectionClassAndServerShutdownStatesOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"08001", true},   // no connection could be made
        {"08S01", true},   // communication link failure
        {"08003", true},   // connection not open
        {"57P01", true},   // administrator shut the server down
        {"57P02", true},   // crash shutdown
        {"57P03", true},   // the server cannot take connections now
        {"HY000", false},  // general error: SQLite's usual state
        {"42P01", false},  // missing table
        {"23505", false},  // duplicate key
        {"57014", false},  // statement cancelled: the session lives on
        {"57P0", false},
        {"", false},
    };
    for (const auto& [state, lost] : cases) EXPECT_EQ(isConnectionLostState(state), lost) << state;
}

template <class Backend>
class LostConnectionTest : public DatabaseTest<Backend> {
protected:
    // The server process of a session.
    static std::wstring serverProcessOf(Connection& session) {
        Recordset server(L"", session);
        server.executeQuery(L"SELECT pg_backend_pid() AS pid");
        EXPECT_TRUE(server.fetch());
        const std::wstring pid = server.getColumnByName(L"pid")->holder->getAsString();
        server.closeCursor();
        return pid;
    }
    // Ends it from the test's own connection, as the server does when it is
    // stopped, and waits up to 10 s until it is gone.
    void endServerProcess(const std::wstring& pid) {
        this->run(L"SELECT pg_terminate_backend(" + pid + L", 10000)");
    }
};

// psqlODBC passes the client library's words on under HY000 when the socket
// closes while it prepares parameters; the library speaks the language of
// the desktop's locale, English or Russian (its own catalogue's texts, with
// the system's reason after a colon). Other failures' words are no loss.
TEST(LostConnectionStateTest, TheClientLibrarysWordsForAClosedConnectionInEnglishOrRussianOnly) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"server closed the connection unexpectedly\n\tThis probably means the server terminated "
         L"abnormally\n\tbefore or while processing the request.;\nError while preparing parameters",
         true},
        {L"сервер неожиданно закрыл соединение\n\tСкорее всего сервер прекратил работу из-за сбоя\n\t"
         L"до или в процессе выполнения запроса.;\nError while preparing parameters",
         true},
        {L"no connection to the server\n", true},
        {L"нет соединения с сервером\n", true},
        {L"could not receive data from server: Connection reset by peer", true},
        {L"не удалось получить данные с сервера: Соединение сброшено другой стороной", true},
        {L"could not send data to server: Broken pipe", true},
        {L"не удалось передать данные серверу: Обрыв канала", true},
        {L"SSL SYSCALL error: EOF detected\n", true},
        {L"ошибка SSL SYSCALL: конец файла (EOF)\n", true},
        {L"ERROR: canceling statement due to lock timeout;\nError while executing the query", false},
        {L"ОШИБКА:  выполнение оператора отменено из-за тайм-аута блокировки;\nError while executing the query",
         false},
        {L"ERROR: duplicate key value violates unique constraint \"id_pkey\"", false},
        {L"ОШИБКА:  повторяющееся значение ключа нарушает ограничение уникальности \"id_pkey\"", false},
        {L"не удалось подключиться к серверу: Нет такого файла или каталога", false},
        {L"[SQLite]database is locked (5)", false},
        {L"", false},
    };
    for (const auto& [message, gone] : cases)
        EXPECT_EQ(isConnectionGoneMessage(message), gone) << tools::toNarrow(message);
}

TYPED_TEST_SUITE(LostConnectionTest, Backends, BackendNames);

// SQLite reports most failures as HY000: none of them is a lost connection.
TYPED_TEST(LostConnectionTest, OrdinaryFailuresKeepTheirStatesAndAreNoLostConnection) {
    this->run(L"CREATE TABLE Item (id INTEGER NOT NULL, PRIMARY KEY(id))");
    this->run(L"INSERT INTO Item (id) VALUES (1)");
    clearConnectionLost();
    const std::wstring failing[] = {L"SELECT missingColumn FROM MissingTable",
                                    L"INSERT INTO Item (id) VALUES (1)", L"NOT SQL AT ALL"};
    for (const std::wstring& text : failing) {
        SCOPED_TRACE(tools::toNarrow(text));
        for (bool direct : {true, false}) {
            const auto error = errorOf([&] { runText(*this->connection, text, direct); });
            ASSERT_TRUE(error);
            this->connection->rollback();
            EXPECT_FALSE(error->isConnectionLost());
            ASSERT_EQ(error->getStates().size(), std::size_t(error->getDiagnosticsNumber()));
            ASSERT_FALSE(error->getStates().empty());
            EXPECT_EQ(error->getStates()[0].size(), 5u) << error->getStates()[0];
        }
    }
    EXPECT_FALSE(wasConnectionLost());
    runText(*this->connection, L"SELECT id FROM Item");  // still usable
}

// The server ends the session (as when it is stopped): every later action on
// the connection is a lost connection, whatever state the driver gives, and
// the same object connects again.
TYPED_TEST(LostConnectionTest, ASessionEndedByTheServerIsLostAndReopensInPlace) {
    if (std::string(TypeParam::name) != "PostgreSQL")
        GTEST_SKIP() << "an embedded database cannot lose its connection";
    this->run(L"CREATE TABLE Item (id INTEGER NOT NULL, PRIMARY KEY(id))");
    auto session = this->openConnection();
    // Made before the loss, prepared and run after it.
    auto prepared = std::make_unique<Statement>(*session);
    prepared->setText(L"INSERT INTO Item (id) VALUES (1)");
    const std::wstring pid = this->serverProcessOf(*session);
    session->commit();
    this->endServerProcess(pid);
    clearConnectionLost();

    const std::pair<const char*, std::function<void()>> actions[] = {
        {"prepared statement", [&] { prepared->execute(false); }},
        {"direct statement", [&] { runText(*session, L"SELECT id FROM Item"); }},
    };
    for (const auto& [name, action] : actions) {
        SCOPED_TRACE(name);
        const auto error = errorOf(action);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->isConnectionLost()) << tools::toNarrow(error->getDiagnostics());
    }
    EXPECT_TRUE(wasConnectionLost());

    // Disconnecting frees the statements under their owners: free them first.
    prepared.reset();
    errorOf([&] { session->rollback(); });  // the driver may refuse it too
    session->disconnect();
    EXPECT_FALSE(session->isConnected());
    session->connect();
    runText(*session, L"INSERT INTO Item (id) VALUES (2)");
    session->commit();
    EXPECT_EQ(TestFixture::countRows(*this->connection, L"Item"), 1);
    clearConnectionLost();
}

// A shop's desktop runs under a Russian locale, which the program takes on:
// the client library then tells of the ended session in Russian. Its real
// words, in either language, are known for what they say, and the failure
// counts as a lost connection.
TYPED_TEST(LostConnectionTest, AnEndedSessionIsLostWhateverLanguageTheClientLibrarySpeaks) {
    if (std::string(TypeParam::name) != "PostgreSQL")
        GTEST_SKIP() << "an embedded database cannot lose its connection";
    this->run(L"CREATE TABLE Item (id INTEGER NOT NULL, PRIMARY KEY(id))");
    const std::pair<const char*, const wchar_t*> languages[] = {
        {"C", L"server closed the connection unexpectedly"},
        {"ru_RU.UTF-8", L"сервер неожиданно закрыл соединение"},
    };
    for (const auto& [locale, words] : languages) {
        SCOPED_TRACE(locale);
        qz::testing::ScopedProcessLocale speaking(locale);
        ASSERT_TRUE(speaking.set()) << "the locale is not installed (scripts/setup.sh generates it)";
        auto session = this->openConnection();
        // Run once, so that its next run goes to the server at once.
        auto insert = std::make_unique<Statement>(*session);
        insert->setText(L"INSERT INTO Item (id) VALUES (1)");
        insert->execute(false);
        this->endServerProcess(this->serverProcessOf(*session));
        clearConnectionLost();

        const auto error = errorOf([&] { insert->execute(false); });
        ASSERT_TRUE(error);
        const std::wstring said = error->getDiagnostics();
        EXPECT_NE(said.find(words), std::wstring::npos) << tools::toNarrow(said);
        EXPECT_TRUE(isConnectionGoneMessage(said)) << tools::toNarrow(said);
        EXPECT_TRUE(error->isConnectionLost());
        EXPECT_TRUE(wasConnectionLost());

        insert.reset();  // freed before the connection that owns it
        errorOf([&] { session->rollback(); });
        session->disconnect();
    }
    clearConnectionLost();
}

}  // namespace
}  // namespace qz::odbc::testing
