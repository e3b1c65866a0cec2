#pragma once
// An optimisation run on a worker thread while the user-interface thread
// waits: the status message and the context's runInProgress for the whole
// run, the algorithm settings read here and handed to the worker, and the
// progress dialog when the run lasts beyond 100 ms (closing it asks the
// worker to stop). The run has ended only when the worker has returned.
#include <functional>
#include <string>

#include "app/core/optimisation/algorithm_options.h"

namespace qz::tools {
class ProcessMonitor;
}

namespace qz::Tavrin {

class AppContext;

// The worker's body; returns its error text (empty when fine). Exceptions
// become their text too.
using ProgressJob = std::function<std::wstring(tools::ProcessMonitor&, const AlgorithmOptions&)>;

// context: its main window's run flag, status bar and title show the run.
// Returns the worker's error text after the worker has been joined.
std::wstring runWithProgress(AppContext& context, const ProgressJob& job);

}  // namespace qz::Tavrin
