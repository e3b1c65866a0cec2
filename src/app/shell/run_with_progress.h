#pragma once
// An optimisation run on a worker thread while the user-interface thread
// waits: the status message and the main frame's runInProgress for the whole
// run, the algorithm settings read here and handed to the worker, and the
// progress dialog when the run lasts beyond 100 ms (closing it asks the
// worker to stop). The run has ended only when the worker has returned.
#include <functional>
#include <string>

#include "app/optimisation/algorithm_options.h"

namespace qz::tools {
class ProcessMonitor;
}

namespace qz::Tavrin {

class TavrinMainFrame;

// The worker's body; returns its error text (empty when fine). Exceptions
// become their text too.
using ProgressJob = std::function<std::wstring(tools::ProcessMonitor&, const AlgorithmOptions&)>;

// frame: the one whose flag and status bar show the run; may be none.
// Returns the worker's error text after the worker has been joined.
std::wstring runWithProgress(TavrinMainFrame* frame, const ProgressJob& job);

}  // namespace qz::Tavrin
