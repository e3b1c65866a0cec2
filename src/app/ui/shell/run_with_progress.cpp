#include "app/ui/shell/run_with_progress.h"

#include <chrono>
#include <thread>

#include "app/core/optimisation/optimisation_thread.h"
#include "app/ui/context/app_context.h"
#include "app/ui/shell/progress_dialog.h"
#include "app/ui/shell/status_message.h"
#include "tools/property_registry.h"
#include "tools/translation.h"
#include "wx/guarded_dispatch.h"

namespace qz::Tavrin {
namespace {

// runInProgress for the length of the run, however it ends.
class RunFlag {
public:
    explicit RunFlag(AppContext& context) : context_(context) { context_.setRunInProgress(true); }
    ~RunFlag() { context_.setRunInProgress(false); }
    RunFlag(const RunFlag&) = delete;
    RunFlag& operator=(const RunFlag&) = delete;

private:
    AppContext& context_;
};

}  // namespace

std::wstring runWithProgress(AppContext& context, const ProgressJob& job) {
    StatusMessage status(context.getMainWindow(), tools::translate(L"Выполняется оптимизация..."));
    RunFlag flag(context);
    // The owner joins its worker before the monitor goes, whatever happens here.
    OptimisationThread run;
    // Read here, on the user-interface thread: the worker never reads the settings.
    const AlgorithmOptions options = readAlgorithmOptions(tools::PropertyRegistry::instance());
    run.start([job, options](tools::ProcessMonitor& monitor) { return job(monitor, options); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (run.isRunning()) {
        auto* dialog = new DrovanProgressDialog(run.monitor(), [&run] { return !run.isRunning(); },
                                               1000, &context);
        // It asks nothing that a second run of the action would lose.
        const wx::ScopedRepeatableDialog repeatable;
        const int result = dialog->ShowModal();
        dialog->Destroy();
        if (result != wxID_OK) run.requestStop();
    }
    // Waits for the worker; it stops at its next test of the stop flag.
    return run.join();
}

}  // namespace qz::Tavrin
