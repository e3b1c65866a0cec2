/*
 * Runs a job on a worker thread and carries its error text, returned or caught, back to whoever
 * joins.
 */
#include "app/core/optimisation/optimisation_thread.h"

#include <exception>
#include <utility>

#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin {

OptimisationThread::~OptimisationThread() {
    // Destroying a joinable std::thread ends the program, so a run not yet joined is stopped and
    // waited for.
    if (!thread_.joinable()) return;
    requestStop();
    thread_.join();
}

void OptimisationThread::start(Job job) {
    QZ_ASSERT(!thread_.joinable() && !running_.load());
    // Set before the thread exists, so a poll right after start cannot read false.
    running_ = true;
    thread_ = std::thread([this, job = std::move(job)] {
        // Nothing may escape a thread's function: the program would end.
        try {
            error_ = job(monitor_);
        } catch (const std::exception& error) {
            error_ = tools::toWide(error.what());
        } catch (...) {
            error_ = tools::translate(L"Неизвестная ошибка");
        }
        // Cleared last, once error_ is complete.
        running_ = false;
    });
}

void OptimisationThread::requestStop() { monitor_.stopRequested = true; }

std::wstring OptimisationThread::join() {
    // A repeated join skips the wait and returns the same text.
    if (thread_.joinable()) thread_.join();
    return error_;
}

}  // namespace qz::Tavrin
