#include "odbc_persistence/id_generator.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>
#include <type_traits>

#include "backend.h"
#include "fixtures.h"
#include "odbc/driver_info.h"
#include "odbc_persistence/structure_builder.h"
#include "tools/text.h"

extern char** environ;

namespace qz::odbc_persistence::testing {
namespace {

const std::wstring orderName = L"class qz::pvn::Order";
const std::wstring itemsName = L"class qz::pvn::Order/items";

template <class Backend>
class IdGeneratorTest : public DatabaseTest<Backend> {
protected:
    // The key connection as the program opens it: auto-commit, READ COMMITTED.
    std::unique_ptr<Connection> openKeyConnection() const { return this->openConnection(true); }

    // The value the key table holds for a name; -1 without a row.
    static int stored(ODBCIdGenerator& generator, Connection& keys, const std::wstring& name) {
        Recordset table(generator.getTableName(), keys);
        auto nameHolder =
            std::make_shared<StringDataHolder>(L"name", domains::StringDomain{0, 128});
        auto idHolder = std::make_shared<LongDataHolder>(
            L"id", domains::IntegerDomain(L"id", INT32_MIN, INT32_MAX));
        table.addColumn(std::make_shared<Column>(nameHolder, false, true));
        table.addColumn(std::make_shared<Column>(idHolder, false, false));
        nameHolder->setValue(name);
        table.select(1);
        const int value = table.fetch() ? idHolder->getValue() : -1;
        table.closeCursor();
        return value;
    }
};
TYPED_TEST_SUITE(IdGeneratorTest, Backends, BackendNames);

TYPED_TEST(IdGeneratorTest, KeysComeFromBlocksOfAHundred) {
    auto keys = this->openKeyConnection();
    ODBCIdGenerator generator(*keys, L"Id");
    EXPECT_EQ(generator.nextId(orderName), 1);
    EXPECT_EQ(this->stored(generator, *keys, orderName), 101);
    EXPECT_EQ(generator.nextId(itemsName), 1);  // every name counts on its own
    for (int expected = 2; expected <= 100; ++expected)
        ASSERT_EQ(generator.nextId(orderName), expected);
    EXPECT_EQ(this->stored(generator, *keys, orderName), 101);
    EXPECT_EQ(generator.nextId(orderName), 101);
    EXPECT_EQ(this->stored(generator, *keys, orderName), 201);
    EXPECT_EQ(generator.nextId(itemsName), 2);
    // The reservation's transaction leaves the connection as it found it.
    EXPECT_TRUE(odbc::isAutoCommit(*keys));

    // Names are kept to 128 characters: two that agree that far share one
    // sequence, and still never share a key.
    const std::wstring stem(128, L'x');
    EXPECT_EQ(generator.nextId(stem + L"a"), 1);
    EXPECT_EQ(generator.nextId(stem + L"b"), 101);
}

// Keys a save says it will draw are reserved in one go, in whole blocks: the
// keys are those of blocks of a hundred one after another.
TYPED_TEST(IdGeneratorTest, ExpectedKeysAreReservedAtOnce) {
    auto keys = this->openKeyConnection();
    ODBCIdGenerator generator(*keys, L"Id");
    // Each reservation raises the name's row once (a new name is then inserted).
    const auto reservations = [](const LogWatch& log) { return statementsStartingWith(log, L"UPDATE").size(); };
    {
        const LogWatch log;
        generator.expect(orderName, 250);
        for (int expected = 1; expected <= 250; ++expected) ASSERT_EQ(generator.nextId(orderName), expected);
        EXPECT_EQ(reservations(log), 1u);
        EXPECT_EQ(this->stored(generator, *keys, orderName), 301);
    }
    // What the block in use holds is drawn first; only the rest is reserved.
    const LogWatch log;
    generator.expect(orderName, 120);  // 50 left in the block
    for (int expected = 251; expected <= 370; ++expected) ASSERT_EQ(generator.nextId(orderName), expected);
    EXPECT_EQ(reservations(log), 1u);
    EXPECT_EQ(this->stored(generator, *keys, orderName), 401);
    // Expecting fewer than the block holds reserves nothing.
    generator.expect(orderName, 10);
    EXPECT_EQ(generator.nextId(orderName), 371);
    EXPECT_EQ(reservations(log), 1u);
}

TYPED_TEST(IdGeneratorTest, NextRunResumesAfterTheLastBlock) {
    {
        auto keys = this->openKeyConnection();
        ODBCIdGenerator generator(*keys, L"Id");
        for (int i = 0; i < 3; ++i) generator.nextId(orderName);
    }
    const LogWatch log;
    auto keys = this->openKeyConnection();
    ODBCIdGenerator generator(*keys, L"Id");
    // The table is there already: nothing is asked to create it, nothing
    // refused is logged.
    EXPECT_EQ(statementsStartingWith(log, L"CREATE"), std::vector<std::wstring>());
    for (const std::wstring& line : log.lines())
        EXPECT_EQ(line.rfind(L"getBoundText() = ", 0), 0u) << tools::toNarrow(line);
    EXPECT_EQ(generator.nextId(orderName), 101);
    EXPECT_EQ(generator.nextId(itemsName), 1);
}

// A database restored without its key table: every sequence starts above
// the keys its tables already hold, and the log says so; a sequence the
// table has keeps counting from its row.
TYPED_TEST(IdGeneratorTest, AMissingSequenceStartsAboveTheKeysInUse) {
    this->run(L"CREATE TABLE Thing (id INTEGER NOT NULL, PRIMARY KEY (id))");
    this->run(L"INSERT INTO Thing (id) VALUES (7)");
    this->run(L"INSERT INTO Thing (id) VALUES (150)");
    this->run(L"CREATE TABLE Note (text VARCHAR(10))");  // draws no keys
    this->run(L"INSERT INTO Note (text) VALUES ('x')");
    auto keys = this->openKeyConnection();
    {
        const LogWatch log;
        ODBCIdGenerator generator(*keys, L"Id");
        EXPECT_EQ(generator.nextId(orderName), 151);
        EXPECT_EQ(this->stored(generator, *keys, orderName), 251);
        EXPECT_EQ(generator.nextId(orderName), 152);
        EXPECT_EQ(generator.nextId(itemsName), 151);
        bool said = false;
        for (const std::wstring& line : log.lines())
            said = said || line == L"Последовательность ключей [" + orderName +
                                       L"] начата с 151: в базе уже есть ключи до 150";
        EXPECT_TRUE(said);
        EXPECT_TRUE(odbc::isAutoCommit(*keys));
    }
    this->run(L"INSERT INTO Thing (id) VALUES (900)");
    ODBCIdGenerator again(*keys, L"Id");
    EXPECT_EQ(again.nextId(orderName), 251);  // its row holds
}

// A key given out that a stored row holds already (the key table restored
// from an older backup, say): every sequence goes on above the highest key
// in use, the keys left in the blocks held are dropped, and a sequence that
// stands higher already stays where it is.
TYPED_TEST(IdGeneratorTest, MovingAboveTheKeysInUseRaisesEverySequenceBelowThem) {
    this->run(L"CREATE TABLE Thing (id INTEGER NOT NULL, PRIMARY KEY (id))");
    auto keys = this->openKeyConnection();
    ODBCIdGenerator generator(*keys, L"Id");
    EXPECT_EQ(generator.nextId(orderName), 1);
    generator.expect(itemsName, 300);
    EXPECT_EQ(generator.nextId(itemsName), 1);
    EXPECT_EQ(this->stored(generator, *keys, itemsName), 301);
    // Another desktop, whose key table handed out the same keys, stored its rows.
    this->run(L"INSERT INTO Thing (id) VALUES (1)");
    this->run(L"INSERT INTO Thing (id) VALUES (250)");

    const LogWatch log;
    generator.moveAboveKeysInUse();
    EXPECT_EQ(generator.nextId(orderName), 251);
    EXPECT_EQ(this->stored(generator, *keys, orderName), 351);
    EXPECT_EQ(generator.nextId(itemsName), 301);
    EXPECT_EQ(this->stored(generator, *keys, itemsName), 401);
    EXPECT_TRUE(odbc::isAutoCommit(*keys));
    bool said = false;
    for (const std::wstring& line : log.lines())
        said = said || line == L"Ключ новой записи уже занят в базе: последовательности ключей продолжены выше 250";
    EXPECT_TRUE(said);
}

// A row set by hand below its first block (to 0, say) never hands out 0,
// the key of no record, or less: the sequence goes on above the keys in use.
TYPED_TEST(IdGeneratorTest, ASequenceSetBelowItsFirstBlockGoesOnAboveTheKeysInUse) {
    struct Case {
        int storedValue;
        int keyInUse;  // 0: none
    };
    const Case cases[] = {{0, 0}, {0, 150}, {-7, 0}, {40, 5}};
    this->run(L"CREATE TABLE Thing (id INTEGER NOT NULL, PRIMARY KEY (id))");
    auto keys = this->openKeyConnection();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedValue);
        this->run(L"DELETE FROM Thing");
        if (c.keyInUse) this->run(L"INSERT INTO Thing (id) VALUES (" + std::to_wstring(c.keyInUse) + L")");
        ODBCIdGenerator generator(*keys, L"Id");
        generator.nextId(orderName);
        Statement setByHand(*keys);
        setByHand.setText(L"UPDATE " + generator.getTableName() + L" SET id = " + std::to_wstring(c.storedValue));
        setByHand.execute(false);
        generator.moveAboveKeysInUse();  // drops the block held
        setByHand.execute(false);

        const int first = generator.nextId(orderName);
        EXPECT_GE(first, 1);
        EXPECT_GT(first, c.keyInUse);
        EXPECT_EQ(generator.nextId(orderName), first + 1);
        EXPECT_GT(this->stored(generator, *keys, orderName), first + 1);
    }
}

// A save draws its keys while its own transaction holds the data tables,
// and keeps nothing back when it is rolled back.
TYPED_TEST(IdGeneratorTest, KeysAreDrawnWhileTheDataConnectionWritesAndStayReserved) {
    configureFixtureMapping();
    {
        ODBCStructureBuilder builder(*this->connection);
        builder.addClass(MaterialClass::instance());
        builder.buildAll();
        this->connection->commit();
    }
    auto keys = this->openKeyConnection();
    ODBCIdGenerator generator(*keys, L"Id");
    if constexpr (std::is_same_v<TypeParam, SqliteBackend>) {
        EXPECT_TRUE(fs::exists(this->backend.databaseFile.string() + ".keys"));
    }

    Statement insert(*this->connection);
    auto id = std::make_shared<LongDataHolder>(L"id", domains::IntegerDomain(L"id", 0, INT32_MAX));
    insert.addParameter(id);
    insert.setText(L"INSERT INTO Material (id) VALUES (?id?)");
    const std::wstring material = L"class qz::odbc_persistence::testing::Material";
    // 150 keys: a second block is reserved while the insert's lock is held.
    for (int i = 1; i <= 150; ++i) {
        id->setValue(generator.nextId(material));
        ASSERT_EQ(id->getValue(), i);
        insert.execute(false);
    }
    this->connection->rollback();
    EXPECT_EQ(this->countRows(*this->connection, L"Material"), 0);
    EXPECT_EQ(generator.nextId(material), 151);
    auto again = this->openKeyConnection();
    ODBCIdGenerator restarted(*again, L"Id");
    EXPECT_EQ(restarted.nextId(material), 201);
}

// --- Two processes

constexpr int raceNames = 5;
constexpr int raceRounds = 1500;  // keys per name and process

std::wstring raceName(int index) { return L"class qz::race::Name" + std::to_wstring(index); }

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Started by the test below in two processes at once: draws keys round the
// names and writes "index key" lines.
TEST(KeyWorker, DISABLED_DrawKeys) {
    const std::string folder = environment("QZ_KEY_WORKER_FOLDER");
    const std::string output = environment("QZ_KEY_WORKER_OUTPUT");
    const std::string go = environment("QZ_KEY_WORKER_GO");
    if (folder.empty() || output.empty() || go.empty()) GTEST_SKIP() << "started by KeysRace";
    makeScratchFolder();  // a log folder of this process's own
    Connection keys(odbc::fileDataSourceConnectionString(tools::toWide(folder) + L"/"));
    keys.setAutoCommit(true);
    keys.setTransactionIsolation(SQL_TXN_READ_COMMITTED);
    keys.connect();
    ODBCIdGenerator generator(keys, L"Id");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(go)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "never told to start";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::ofstream out(output);
    for (int round = 0; round < raceRounds; ++round)
        for (int name = 0; name < raceNames; ++name)
            out << name << ' ' << generator.nextId(raceName(name)) << '\n';
}

pid_t spawnWorker(const fs::path& folder, const fs::path& output, const fs::path& go) {
    std::vector<std::string> variables = {"QZ_KEY_WORKER_FOLDER=" + folder.string(),
                                          "QZ_KEY_WORKER_OUTPUT=" + output.string(),
                                          "QZ_KEY_WORKER_GO=" + go.string()};
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    for (char** entry = environ; *entry; ++entry) envp.push_back(*entry);
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=KeyWorker.DISABLED_DrawKeys";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    // The worker's own test report would only clutter this one.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits at most a minute; a worker still running then is stopped.
bool finishedWell(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0) return false;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TYPED_TEST(IdGeneratorTest, TwoProcessesReservingAtOnceGetDisjointKeys) {
    {
        auto keys = this->openKeyConnection();
        ODBCIdGenerator creator(*keys, L"Id");  // the table exists before the race
    }
    const fs::path go = this->scratch / "go";
    const fs::path outputs[] = {this->scratch / "keys1.txt", this->scratch / "keys2.txt"};
    const pid_t workers[] = {spawnWorker(this->scratch, outputs[0], go),
                             spawnWorker(this->scratch, outputs[1], go)};
    std::ofstream(go).put('\n');
    for (pid_t worker : workers) EXPECT_TRUE(finishedWell(worker));

    std::set<std::pair<int, int>> seen;
    int twice = 0;
    std::string firstTwice;
    for (const fs::path& output : outputs) {
        std::ifstream in(output);
        int lines = 0;
        for (int name = 0, key = 0; in >> name >> key; ++lines) {
            if (seen.emplace(name, key).second) continue;
            if (!twice++)
                firstTwice = "key " + std::to_string(key) + " of name " + std::to_string(name);
        }
        EXPECT_EQ(lines, raceNames * raceRounds) << output;
    }
    EXPECT_EQ(twice, 0) << "keys given to both processes, the first: " << firstTwice;
    // Each process leaves at most the rest of one block per name unused.
    auto keys = this->openKeyConnection();
    ODBCIdGenerator generator(*keys, L"Id");
    for (int name = 0; name < raceNames; ++name)
        EXPECT_LE(this->stored(generator, *keys, raceName(name)),
                  2 * raceRounds + 2 * ODBCIdGenerator::blockSize + 1);
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
