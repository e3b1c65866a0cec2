#include "app/database/application_data.h"

#include <filesystem>
#include <stdexcept>

#include "app/database/database_structure.h"
#include "app/database/fatal_database_error.h"
#include "odbc/odbc_error.h"
#include "odbc_persistence/id_generator.h"
#include "odbc_persistence/mapper.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"

namespace qz::Tavrin {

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

void ApplicationData::setCurrentOrder(std::shared_ptr<pvn::Order> order) {
    if (!order) throw std::invalid_argument("ApplicationData::setCurrentOrder: no order");
    currentOrder_ = std::move(order);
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
        const std::wstring connectionString = odbc::fileDataSourceConnectionString(homeDir);

        keyConnection_->connectionString = connectionString;
        keyConnection_->connectMode = 1;
        keyConnection_->setTransactionIsolation(SQL_TXN_READ_COMMITTED);
        keyConnection_->setAutoCommit(true);

        dataConnection_->connectionString = connectionString;
        dataConnection_->connectMode = 1;
        dataConnection_->setAutoCommit(false);
        dataConnection_->setTransactionIsolation(SQL_TXN_READ_COMMITTED);
        dataConnection_->connect();

        // The database's keys before anything is created: the root folders
        // that an upgrade makes must not take keys that the key table hands
        // out again later.
        keyConnection_->connect();
        persistence::setCurrentIdGenerator(
            std::make_unique<odbc_persistence::ODBCIdGenerator>(*keyConnection_, L"Id"));
        generatorInstalled_ = true;

        createDatabaseStructure(*dataConnection_);
        for (int number = 1; number <= databaseUpgradeCount; ++number)
            updateDatabaseStructure(*dataConnection_, number);
        // A database whose creation failed must not pass for a working one.
        checkProgramTables(*dataConnection_);
        // The check reads the catalogue in a transaction of its own; left
        // open, it would hold SQLite's lock against every other connection.
        dataConnection_->commit();
        databaseOpen_ = true;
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

}  // namespace qz::Tavrin
