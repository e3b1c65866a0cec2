#pragma once
// Work of another desktop, a process of its own that opens the test's
// database, does the work and ends; the test waits for it with a deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/core/database/application_data.h"
#include "app/core/orders/desktop_process.h"

namespace qz::Tavrin::testing {

inline void onAnotherDesktop(const std::wstring& folder, const std::function<void(ApplicationData&)>& work) {
    DesktopProcesses desktop;
    desktop.start([=] {
        ApplicationData data;
        data.openDatabase(folder);
        work(data);
        return std::string("ok");
    });
    for (const DesktopOutcome& outcome : desktop.wait(std::chrono::seconds(120)))
        ASSERT_EQ(outcome.status, 0) << outcome.report;
}

}  // namespace qz::Tavrin::testing
