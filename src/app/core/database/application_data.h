#pragma once
// What the application keeps of its data, without any window: the two
// database connections, the registry of live objects, the database's key
// generator and the current order. The application object owns one and
// delegates to it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "odbc/connection.h"
#include "odbc_persistence/root_row_guard.h"
#include "persistence/value_registry.h"
#include "pvn/order.h"

namespace qz::Tavrin {

// How long a desktop waits on a shared server, set on each of its
// connections to PostgreSQL (SQLite keeps its busy timeout): a wait for
// another desktop's lock ends after lockWait, and the server ends the
// session of a desktop that stopped inside a transaction (its process
// frozen) after idleInTransaction, or that lost its network after the
// keepalive probes go unanswered, releasing its locks either way. A write
// the user starts waits for locks twice lockWait at most, its two runs
// together (odbc_persistence/user_write.h).
struct ServerWaitLimits {
    int lockWaitMs = 4000;
    int idleInTransactionMs = 30000;
    int keepaliveIdleS = 30;
    int keepaliveIntervalS = 10;
    int keepaliveCount = 3;
};

class ApplicationData {
public:
    // An empty current order; no registry; the connections not connected.
    ApplicationData();
    // Empties the mapping's recordset pool, removes the key generator, drops
    // the order and the registry, then closes the data connection and the
    // key connection; never throws.
    ~ApplicationData();
    ApplicationData(const ApplicationData&) = delete;
    ApplicationData& operator=(const ApplicationData&) = delete;

    // Opens the database of homeDir + "Tavrin.dsn" (homeDir ends with a
    // separator) on both connections, keeps them in the schema of the
    // program's tables (session_schema.h), installs the database's key
    // generator, creates the tables a new database lacks and runs the
    // upgrades.
    // fatal_database_error when the database cannot be used.
    void openDatabase(const std::wstring& homeDir);
    bool isDatabaseOpen() const { return databaseOpen_; }

    // Whether a database error since the last opening found a connection
    // lost (the server went away or ended the session).
    bool isConnectionLost() const;
    // Opens both connections anew in place, as objects that others hold by
    // reference: the statements still on them are freed first (the mapping's
    // recordset pool, the key generator, which is made anew on the reopened
    // key connection), then each is disconnected and connected again with
    // its attributes. The registry of live objects and the current order
    // stay as they are. odbc_error when the server cannot be reached; the
    // next call tries again. Statements of others (a page's query) must be
    // gone before.
    void reopenConnections();
    // Frees what the data itself keeps on the connections (the mapping's
    // recordset pool; the key generator is parked until they are reopened)
    // and tells whether no statement of others is left on them, so that
    // reopenConnections may run under whatever window is open. Only when
    // the connection is lost: a working one is left alone.
    bool mayReopenInPlace();
    // Opens and closes a connection of its own on the data source: the
    // odbc_error of a server that still cannot be reached, before anything
    // is taken down for a reopening that would fail.
    void reachServer() const;
    // Set before openDatabase to change them (tests wait less).
    ServerWaitLimits serverWaitLimits;

    // Commits asked on the data connection so far: an action during which
    // the count stays the same has written nothing.
    std::uint64_t commitsAsked() const { return dataConnection_->commitsAsked; }

    // Manual commit: every read and write of the program.
    odbc::Connection& getDataConnection() { return *dataConnection_; }
    // Auto commit: the key generator's alone.
    odbc::Connection& getKeyConnection() { return *keyConnection_; }
    // Handed to every database serializer; empty until the database is opened.
    const std::shared_ptr<persistence::WeakControlledValueRegistry>& getValueRegistry() const {
        return valueRegistry_;
    }

    // Never empty.
    const std::shared_ptr<pvn::Order>& getCurrentOrder() const { return currentOrder_; }
    // An empty pointer is refused (std::invalid_argument). storedRow: the
    // order's row as just read or written, none for an order not stored.
    void setCurrentOrder(std::shared_ptr<pvn::Order> order,
                         std::optional<odbc_persistence::RowSnapshot> storedRow = std::nullopt);

    // The current order's row as this desktop last read or wrote it: another
    // desktop's change (the order's change count tells of its lines, parts,
    // tasks and cut maps too) shows as a stored row that differs.
    const odbc_persistence::KnownRootRow& getKnownOrderRow() const { return knownOrderRow_; }
    // The row as a commit stored it, or as an open read it.
    void setCurrentOrderRow(odbc_persistence::RowSnapshot row) {
        knownOrderRow_ = {std::move(row), std::nullopt};
    }
    // The row as a write whose commit got no answer may have stored it.
    void setUnconfirmedOrderRow(odbc_persistence::RowSnapshot row) { knownOrderRow_.unconfirmed = std::move(row); }
    // Whether a save or a change of state of the current order was refused
    // because another desktop had changed it: opening it again then reads it
    // anew. Cleared when another order becomes current.
    bool isCurrentOrderChangedElsewhere() const { return currentOrderChangedElsewhere_; }
    void markCurrentOrderChangedElsewhere() { currentOrderChangedElsewhere_ = true; }

private:
    // The connection string and the attributes of either connection, then the connection.
    void connect(odbc::Connection& connection, bool autoCommit);
    // The limits above, on a connection to PostgreSQL.
    void limitServerWaits(odbc::Connection& connection);
    void installKeyGenerator();
    void releaseOwnStatements();

    std::wstring connectionString_;
    // The schema of the program's tables on PostgreSQL, found at the
    // opening; empty on SQLite.
    std::wstring programSchema_;
    // Declared in the reverse of the order they are closed in.
    std::unique_ptr<odbc::Connection> keyConnection_;
    std::unique_ptr<odbc::Connection> dataConnection_;
    std::shared_ptr<persistence::WeakControlledValueRegistry> valueRegistry_;
    std::shared_ptr<pvn::Order> currentOrder_;
    odbc_persistence::KnownRootRow knownOrderRow_;
    bool currentOrderChangedElsewhere_ = false;
    bool generatorInstalled_ = false;
    bool databaseOpen_ = false;
};

}  // namespace qz::Tavrin
