#pragma once
// Another desktop's work on the test's database: a process of its own
// (desktop_process.h) that opens the database of the folder with the
// program's data and connections of its own, does the work and ends. The
// test fails when it does not end well within two minutes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/core/database/application_data.h"
#include "app/core/orders/desktop_process.h"

namespace qz::Tavrin::testing {

inline void runOnOtherDesktop(const std::wstring& folder, const std::function<void(ApplicationData&)>& work) {
    DesktopProcesses other;
    other.start([&] {
        ApplicationData data;
        data.openDatabase(folder);
        work(data);
        return std::string("ok");
    });
    for (const DesktopOutcome& outcome : other.wait(std::chrono::seconds(120)))
        ASSERT_EQ(outcome.status, 0) << outcome.report;
}

}  // namespace qz::Tavrin::testing
