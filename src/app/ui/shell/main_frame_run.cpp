// "Раскроить все задания": the worker cuts every task of the current order
// while this thread waits in the progress dialog.
#include <utility>

#include "app/ui/context/app_context.h"
#include "app/ui/shell/main_frame.h"
#include "app/ui/shell/run_with_progress.h"
#include "pvn/order.h"
#include "tools/translation.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {

void TavrinMainFrame::onCutAllTasks(wxCommandEvent&) {
    if (runInProgress_) return;  // a stale menu state: one run at a time
    const auto order = context_.getCurrentOrder();
    // The tasks follow the parts as they are now, not as the last page showed
    // them: quantities raised or parts added since are cut too. Patterns of
    // materials still used stay.
    order->rebuildTasks();
    auto job = job_;
    *runDatabaseError_ = nullptr;
    const std::wstring error = runWithProgress(
        context_, [order, job](tools::ProcessMonitor& monitor, const AlgorithmOptions& options) {
            return job(order, options, monitor);
        });
    const std::exception_ptr databaseError = std::exchange(*runDatabaseError_, nullptr);
    context_.setTitle(tools::translate(error.empty() ? L"Раскрой завершен" : L"Раскрой не завершен"),
                      false);
    if (auto* cutMap = dynamic_cast<ICutMapPage*>(page())) cutMap->activate();
    // Only the user-interface thread shows boxes, and only once the worker is
    // gone. A database error goes to the dispatch as it came: a lost
    // connection is told as one, and the run made once more on the
    // connection opened anew (the tasks already cut keep their patterns).
    if (databaseError) std::rethrow_exception(databaseError);
    if (!error.empty()) wx::showError(error);
}

}  // namespace qz::Tavrin
