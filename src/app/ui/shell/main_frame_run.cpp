// "Раскроить все задания": the worker cuts every task of the current order
// while this thread waits in the progress dialog.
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
    const std::wstring error = runWithProgress(
        context_, [order, job](tools::ProcessMonitor& monitor, const AlgorithmOptions& options) {
            return job(order, options, monitor);
        });
    context_.setTitle(tools::translate(L"Раскрой завершен"), false);
    // Only the user-interface thread shows boxes, and only once the worker is gone.
    if (!error.empty()) wx::showError(error);
    if (auto* cutMap = dynamic_cast<ICutMapPage*>(page())) cutMap->activate();
}

}  // namespace qz::Tavrin
