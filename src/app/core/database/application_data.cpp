#include "app/core/database/application_data.h"

#include <filesystem>
#include <stdexcept>

#include "app/core/database/database_structure.h"
#include "app/core/database/fatal_database_error.h"
#include "odbc/driver_info.h"
#include "odbc/odbc_error.h"
#include "odbc/statement.h"
#include "odbc/transaction.h"
#include "odbc_persistence/dialect.h"
#include "odbc_persistence/id_generator.h"
#include "odbc_persistence/mapper.h"
#include "odbc_persistence/session_schema.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin {
namespace {

// In place of the key generator while the key connection is closed: a key
// drawn elsewhere (the in-memory default would start at 1) would collide
// with the database's keys once the object is stored.
class NoConnectionIdGenerator : public persistence::IIdGenerator {
public:
    std::int32_t nextId(const std::wstring&) override {
        throw std::runtime_error(tools::toNarrow(tools::translate(odbc::connectionLostText)));
    }
};

}  // namespace

ApplicationData::ApplicationData()
    : keyConnection_(std::make_unique<odbc::Connection>()),
      dataConnection_(std::make_unique<odbc::Connection>()),
      currentOrder_(std::make_shared<pvn::Order>()) {}

ApplicationData::~ApplicationData() {
    try {
        // No prepared statement may outlive its connection.
        odbc_persistence::Mapper::instance().clearRecordsetPool();
        if (generatorInstalled_) persistence::setCurrentIdGenerator(nullptr);
    } catch (...) {
        tools::logSwallowed(L"ApplicationData::~ApplicationData", std::current_exception());
    }
    currentOrder_.reset();
    valueRegistry_.reset();
    dataConnection_.reset();
    keyConnection_.reset();
}

void ApplicationData::setCurrentOrder(std::shared_ptr<pvn::Order> order,
                                      std::optional<odbc_persistence::RowSnapshot> storedRow) {
    if (!order) throw std::invalid_argument("ApplicationData::setCurrentOrder: no order");
    currentOrder_ = std::move(order);
    knownOrderRow_ = {std::move(storedRow), std::nullopt};
    currentOrderChangedElsewhere_ = false;
}

void ApplicationData::openDatabase(const std::wstring& homeDir) {
    try {
        // The driver manager would leave an empty file behind, which later set-ups
        // of the folder take for the administrator's own and keep.
        const std::wstring dataSourceFile = homeDir + L"Tavrin.dsn";
        if (!std::filesystem::exists(std::filesystem::path(dataSourceFile))) {
            const std::wstring text =
                tools::formatMessage(L"Файл источника данных не найден: %1%", dataSourceFile);
            tools::Logger::instance().log(text);
            throw fatal_database_error(tools::toNarrow(text), text);
        }
        registerStoredClasses();
        valueRegistry_ = std::make_shared<persistence::WeakControlledValueRegistry>();
        connectionString_ = odbc::fileDataSourceConnectionString(homeDir);
        connect(*dataConnection_, false);
        // Where the server finds the program's tables for this login, once
        // for the run: every connection keeps to it, the ones opened anew
        // included, so that a schema made on the server meanwhile never
        // splits this desktop's statements from its catalogue or from the
        // other desktops. The order table is made with the others and no
        // upgrade adds it: it stands where the data is.
        programSchema_ = odbc_persistence::schemaOfTable(*dataConnection_, L"Orders");
        odbc_persistence::keepSessionInSchema(*dataConnection_, programSchema_);

        // The database's keys before anything is created: the root folders
        // that an upgrade makes must not take keys that the key table hands
        // out again later.
        connect(*keyConnection_, true);
        odbc_persistence::keepSessionInSchema(*keyConnection_, programSchema_);
        installKeyGenerator();

        createDatabaseStructure(*dataConnection_);
        for (int number = 1; number <= databaseUpgradeCount; ++number)
            updateDatabaseStructure(*dataConnection_, number);
        // A database whose creation failed must not pass for a working one.
        checkProgramTables(*dataConnection_);
        // Only now, on a table every version of the database has: the writes
        // above make the tables. The setting stays with the connection when
        // it is opened anew.
        odbc_persistence::Dialect::of(*dataConnection_).lockWritesFirst(*dataConnection_, L"Orders");
        // Only now: an upgrade that must change a table waits for the
        // table, however long other desktops hold it.
        limitServerWaits(*dataConnection_);
        limitServerWaits(*keyConnection_);
        databaseOpen_ = true;
        // An error of an earlier session (or of a test's own connection) is no
        // reason to reopen this one.
        odbc::clearConnectionLost();
    } catch (const fatal_database_error&) {
        throw;
    } catch (const odbc::odbc_error& error) {
        tools::Logger::instance().log(tools::toWide(error.what()) + L", " + error.getDiagnostics());
        throw fatal_database_error(error.what(), error.getDiagnostics());
    } catch (const std::exception& error) {
        tools::Logger::instance().log(tools::toWide(error.what()));
        throw fatal_database_error(error.what(), tools::toWide(error.what()));
    }
}

void ApplicationData::connect(odbc::Connection& connection, bool autoCommit) {
    connection.connectionString = connectionString_;
    connection.connectMode = 1;
    connection.setAutoCommit(autoCommit);
    connection.setTransactionIsolation(SQL_TXN_READ_COMMITTED);
    connection.lockWaitLimit = std::chrono::milliseconds(serverWaitLimits.lockWaitMs);
    connection.connect();
}

void ApplicationData::limitServerWaits(odbc::Connection& connection) {
    if (odbc::getDbmsName(connection) != L"PostgreSQL") return;
    const ServerWaitLimits& limits = serverWaitLimits;
    const std::wstring text =
        L"SET lock_timeout = " + std::to_wstring(limits.lockWaitMs) +
        L"; SET idle_in_transaction_session_timeout = " + std::to_wstring(limits.idleInTransactionMs) +
        L"; SET tcp_keepalives_idle = " + std::to_wstring(limits.keepaliveIdleS) +
        L"; SET tcp_keepalives_interval = " + std::to_wstring(limits.keepaliveIntervalS) +
        L"; SET tcp_keepalives_count = " + std::to_wstring(limits.keepaliveCount);
    // Session settings, run in auto-commit: they hold without a commit,
    // which would count as a write of the action that reopened the
    // connections.
    odbc::runInAutoCommit(connection, [&] {
        odbc::Statement statement(connection);
        statement.setText(text);
        statement.execute(true);
    });
}

void ApplicationData::installKeyGenerator() {
    persistence::setCurrentIdGenerator(
        std::make_unique<odbc_persistence::ODBCIdGenerator>(*keyConnection_, L"Id"));
    generatorInstalled_ = true;
}

bool ApplicationData::isConnectionLost() const {
    return databaseOpen_ && odbc::wasConnectionLost();
}

void ApplicationData::releaseOwnStatements() {
    // Disconnecting frees the statements under their owners, whose handles
    // would then dangle (and might name statements made later): free them first.
    odbc_persistence::Mapper::instance().clearRecordsetPool();
    if (generatorInstalled_)
        persistence::setCurrentIdGenerator(std::make_unique<NoConnectionIdGenerator>());
}

bool ApplicationData::mayReopenInPlace() {
    if (!isConnectionLost()) return false;
    releaseOwnStatements();
    return dataConnection_->liveStatements() == 0 && keyConnection_->liveStatements() == 0;
}

void ApplicationData::reachServer() const {
    odbc::Connection probe(connectionString_);
    probe.connect();
}

void ApplicationData::reopenConnections() {
    releaseOwnStatements();
    for (odbc::Connection* connection : {dataConnection_.get(), keyConnection_.get()}) {
        if (!connection->isConnected()) continue;  // a former attempt got this far
        try {
            // The driver refuses to disconnect inside a transaction, even a dead
            // one: the work that met the lost connection could not end its own.
            // This ends the session, not a piece of work, so it is no read or
            // write of database_work.h.
            connection->rollback();
        } catch (const odbc::odbc_error& error) {
            tools::Logger::instance().log(tools::toWide(error.what()) + L", " + error.getDiagnostics());
        }
        connection->disconnect();
    }
    tools::Logger::instance().log(tools::translate(L"Соединение с базой данных открывается заново"));
    connect(*dataConnection_, false);
    connect(*keyConnection_, true);
    for (odbc::Connection* connection : {dataConnection_.get(), keyConnection_.get()}) {
        odbc_persistence::keepSessionInSchema(*connection, programSchema_);
        limitServerWaits(*connection);
    }
    installKeyGenerator();
    odbc::clearConnectionLost();
}

}  // namespace qz::Tavrin
