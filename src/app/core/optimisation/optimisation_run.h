#pragma once
// Cutting all tasks of an order: the worker's body of an optimisation run.
// It touches no window and reads no settings: it gets its options as values
// and hands its error back as text for the user-interface thread to show.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "app/core/optimisation/algorithm_options.h"
#include "pvn/order.h"
#include "pvn/task_optimization.h"

namespace qz::tools {
class ProcessMonitor;
}

namespace qz::Tavrin {

// The free stock of a material that a cutting machine can cut (the
// application's stock query); the run itself takes off what a task's
// patterns already use. Called only for tasks that have parts to place.
using FreeStockProvider =
    std::function<pvn::SheetBatches(const std::shared_ptr<pvn::Material>& material)>;

// The provider, keeping in kept the database error (odbc_error) it meets,
// which then goes on: the run ends with its text, and the user-interface
// thread takes the error whole once the worker is joined (a lost connection
// is told as one).
FreeStockProvider keepingDatabaseError(FreeStockProvider stock,
                                       std::shared_ptr<std::exception_ptr> kept);

// Appends to every task of the order, in the order of its task map, the
// pattern batches for its parts still unplaced, cut from the material's free
// stock less the sheets its patterns use. A task with nothing to place or no
// stock left is passed over. Progress: one step of 1/n per task on monitor;
// a stop request makes the remaining optimiser calls return at once.
// Returns empty when the run went through, else the error text: the
// exception's text, or "Неизвестная ошибка" for anything that is not a
// standard exception; the tasks cut before the error keep their patterns.
// optimizer empty: the cutting subsystem's optimiser.
std::wstring runOptimisation(const std::shared_ptr<pvn::Order>& order,
                             tools::ProcessMonitor& monitor, const AlgorithmOptions& options,
                             const FreeStockProvider& freeStock,
                             const pvn::CuttingOptimizer& optimizer = {});

}  // namespace qz::Tavrin
