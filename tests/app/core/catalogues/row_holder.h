#pragma once
// Another desktop, a process of its own, that holds one row in its write
// until it is let go: on PostgreSQL SELECT … FOR UPDATE in an open
// transaction, on SQLite a write of the row, which holds the whole file
// against other writers. A desktop's own write of the row meanwhile waits
// out its connection's limit.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/core/orders/desktop_process.h"
#include "app/core/orders/desktop_signals.h"
#include "odbc/connection.h"
#include "odbc/statement.h"

namespace qz::Tavrin::testing {

class RowHolder {
public:
    // signalFolder: a new folder of the test's for the two processes'
    // signals; dataSourceFolder: the folder of the database's "Tavrin.dsn".
    RowHolder(const std::filesystem::path& signalFolder, const std::wstring& dataSourceFolder, bool sqlite,
              const std::wstring& table, std::int32_t key)
        : signals_(signalFolder) {
        std::filesystem::create_directories(signalFolder);
        const std::wstring where = L" WHERE id = " + std::to_wstring(key);
        const std::wstring text = sqlite ? L"UPDATE " + table + L" SET id = id" + where
                                         : L"SELECT id FROM " + table + where + L" FOR UPDATE";
        const std::wstring dataSource = odbc::fileDataSourceConnectionString(dataSourceFolder);
        const Signals told = signals_;
        desktop_.start([=] {
            odbc::Connection connection(dataSource);
            connection.setAutoCommit(false);
            connection.connect();
            odbc::Statement hold(connection);
            hold.setText(text);
            hold.execute(true);
            told.markReady(0);
            told.waitFor("release");
            connection.rollback();
            return std::string("ok");
        });
        signals_.waitReady(1);
    }
    ~RowHolder() { release(); }
    RowHolder(const RowHolder&) = delete;
    RowHolder& operator=(const RowHolder&) = delete;

    // Ends the other desktop's transaction, and the desktop.
    void release() {
        if (released_) return;
        released_ = true;
        signals_.raise("release");
        for (const DesktopOutcome& outcome : desktop_.wait(std::chrono::seconds(60)))
            EXPECT_EQ(outcome.status, 0) << outcome.report;
    }

private:
    Signals signals_;
    DesktopProcesses desktop_;
    bool released_ = false;
};

}  // namespace qz::Tavrin::testing
