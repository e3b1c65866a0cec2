/*
 * Executes the UPDATE in the constructor, on the caller's thread, so the write is open once
 * construction ends; a second thread then waits and rolls it back on that same connection.
 */
#include "app/core/database/held_order_write.h"

#include <string>

#include "odbc/statement.h"

namespace qz::Tavrin::testing {

HeldOrderWrite::HeldOrderWrite(odbc::Connection& others, std::int32_t order, std::chrono::milliseconds longest)
    : others_(others) {
    odbc::Statement write(others_);
    write.setText(L"UPDATE public.Orders SET label = 'З-2' WHERE id = " + std::to_wstring(order));
    write.execute(true);
    writer_ = std::thread([this, longest] {
        std::unique_lock<std::mutex> lock(mutex_);
        // ended_ is tested before waiting, so a release() that comes first is not missed.
        released_.wait_for(lock, longest, [this] { return ended_; });
        others_.rollback();
    });
}

void HeldOrderWrite::release() {
    if (!writer_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    }
    released_.notify_one();
    writer_.join();
}

}  // namespace qz::Tavrin::testing
