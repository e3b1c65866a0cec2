#include "app/core/optimisation/optimisation_run.h"

#include <exception>

#include "app/core/optimisation/task_cutting.h"
#include "odbc/odbc_error.h"
#include "pvn/order_task.h"
#include "tools/process_monitor.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin {
namespace {

void cutAllTasks(pvn::Order& order, tools::ProcessMonitor& monitor,
                 const FreeStockProvider& freeStock, const pvn::CuttingOptimizer& optimizer) {
    tools::StepProcess progress(monitor);
    const double share = order.tasks.empty() ? 1.0 : 1.0 / static_cast<double>(order.tasks.size());
    for (const auto& [material, task] : order.tasks) {
        progress.beginStep(share);  // also for a task passed over
        // Nothing left to place: no stock query at all.
        if (!task || !hasPartsToPlace(*task)) continue;
        cutTask(*task, freeStock(task->material), monitor, optimizer);
    }
}

}  // namespace

FreeStockProvider keepingDatabaseError(FreeStockProvider stock,
                                       std::shared_ptr<std::exception_ptr> kept) {
    return [stock = std::move(stock), kept = std::move(kept)](const auto& material) {
        try {
            return stock(material);
        } catch (const odbc::odbc_error&) {
            *kept = std::current_exception();
            throw;
        }
    };
}

std::wstring runOptimisation(const std::shared_ptr<pvn::Order>& order,
                             tools::ProcessMonitor& monitor, const AlgorithmOptions& options,
                             const FreeStockProvider& freeStock,
                             const pvn::CuttingOptimizer& optimizer) {
    // The worker's errors go back to the user-interface thread as text: a
    // worker thread shows no box, and an escaping exception would end the program.
    try {
        applyAlgorithmOptions(options);
        if (!order) return {};
        cutAllTasks(*order, monitor, freeStock, optimizer);
        return {};
    } catch (const std::exception& error) {
        return tools::toWide(error.what());
    } catch (...) {
        return tools::translate(L"Неизвестная ошибка");
    }
}

}  // namespace qz::Tavrin
