#pragma once
// Another desktop's write that holds an order's row: an UPDATE of its label
// left open on that desktop's connection (manual commit) until release() or
// until the longest hold has passed, then rolled back.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "odbc/connection.h"

namespace qz::Tavrin::testing {

class HeldOrderWrite {
public:
    HeldOrderWrite(odbc::Connection& others, std::int32_t order, std::chrono::milliseconds longest);
    ~HeldOrderWrite() { release(); }
    HeldOrderWrite(const HeldOrderWrite&) = delete;
    HeldOrderWrite& operator=(const HeldOrderWrite&) = delete;

    // Rolls the write back now, if the longest hold has not already.
    void release();

private:
    odbc::Connection& others_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool ended_ = false;
    std::thread writer_;
};

}  // namespace qz::Tavrin::testing
