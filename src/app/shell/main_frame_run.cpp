// "Раскроить все задания": the worker cuts every task of the current order
// while this thread waits in the progress dialog.
#include <chrono>
#include <thread>

#include "app/optimisation/optimisation_thread.h"
#include "app/shell/application_shell.h"
#include "app/shell/page_makers.h"
#include "app/shell/main_frame.h"
#include "app/shell/progress_dialog.h"
#include "app/shell/status_message.h"
#include "tools/property_registry.h"
#include "tools/translation.h"
#include "wx/message_sink.h"

namespace qz::Tavrin {
namespace {

// runInProgress for the length of the command, however it ends.
class RunFlag {
public:
    explicit RunFlag(TavrinMainFrame& frame) : frame_(frame) { frame_.setRunInProgress(true); }
    ~RunFlag() { frame_.setRunInProgress(false); }
    RunFlag(const RunFlag&) = delete;
    RunFlag& operator=(const RunFlag&) = delete;

private:
    TavrinMainFrame& frame_;
};

}  // namespace

void TavrinMainFrame::onCutAllTasks(wxCommandEvent&) {
    if (runInProgress_) return;  // a stale menu state: one run at a time
    StatusMessage status(this, tools::translate(L"Выполняется оптимизация..."));
    std::wstring error;
    {
        RunFlag flag(*this);
        // The owner joins its worker before the monitor goes, whatever happens here.
        OptimisationThread run;
        const auto order = shell_.getCurrentOrder();
        auto job = job_;
        // Read here, on the user-interface thread: the worker never reads the settings.
        const AlgorithmOptions options = readAlgorithmOptions(tools::PropertyRegistry::instance());
        run.start([order, job, options](tools::ProcessMonitor& monitor) { return job(order, options, monitor); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (run.isRunning()) {
            auto* dialog = new DrovanProgressDialog(run.monitor(), [&run] { return !run.isRunning(); });
            const int result = dialog->ShowModal();
            dialog->Destroy();
            if (result != wxID_OK) run.requestStop();
        }
        // Waits for the worker; it stops at its next test of the stop flag.
        error = run.join();
    }
    shell_.setTitle(tools::translate(L"Раскрой завершен"), false);
    // Only the user-interface thread shows boxes, and only once the worker is gone.
    if (!error.empty()) wx::showError(error);
    if (auto* cutMap = dynamic_cast<ICutMapPage*>(page())) cutMap->activate();
}

}  // namespace qz::Tavrin
