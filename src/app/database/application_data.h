#pragma once
// What the application keeps of its data, without any window: the two
// database connections, the registry of live objects, the database's key
// generator and the current order. The application object owns one and
// delegates to it.
#include <memory>
#include <string>

#include "odbc/connection.h"
#include "persistence/value_registry.h"
#include "pvn/order.h"

namespace qz::Tavrin {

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
    // separator) on both connections, installs the database's key generator,
    // creates the tables a new database lacks and runs the seven upgrades.
    // fatal_database_error when the database cannot be used.
    void openDatabase(const std::wstring& homeDir);
    bool isDatabaseOpen() const { return databaseOpen_; }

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
    // An empty pointer is refused (std::invalid_argument).
    void setCurrentOrder(std::shared_ptr<pvn::Order> order);

private:
    // Declared in the reverse of the order they are closed in.
    std::unique_ptr<odbc::Connection> keyConnection_;
    std::unique_ptr<odbc::Connection> dataConnection_;
    std::shared_ptr<persistence::WeakControlledValueRegistry> valueRegistry_;
    std::shared_ptr<pvn::Order> currentOrder_;
    bool generatorInstalled_ = false;
    bool databaseOpen_ = false;
};

}  // namespace qz::Tavrin
