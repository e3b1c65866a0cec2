#pragma once
// Orders of a few tasks on small formats, a fixed free stock and stand-ins
// of the optimiser for the tests of the optimisation run.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/optimisation/optimisation_run.h"
#include "cutting/optimizer_settings.h"
#include "pvn/fixtures.h"
#include "pvn/order_task.h"

namespace qz::Tavrin::testing {

using cutting::PartScheme;
using cutting::Pattern;
using cutting::PatternBatch;
using cutting::SheetScheme;
using pvn::Material;
using pvn::SheetBatches;

// Formats of 2.0 × 1.0, kerf 0.004; parts of 0.5 × 0.3 and 0.4 × 0.2.
class OptimisationTest : public ::testing::Test {
protected:
    OptimisationTest() { pvn::testing::setUpModel(); }
    // The run sets the optimiser's process-wide settings.
    ~OptimisationTest() override { cutting::optimizerSettings() = savedSettings; }

    // A new material with one task of the given parts (scheme, quantity).
    std::shared_ptr<pvn::OrderTask> addTask(
        const std::wstring& name,
        std::initializer_list<std::pair<std::shared_ptr<PartScheme>, std::int32_t>> parts) {
        const auto board = pvn::testing::material(name);
        for (const auto& [scheme, quantity] : parts)
            order->addPart(scheme, board, nullptr, nullptr, nullptr, nullptr, quantity);
        order->rebuildTasks();
        return order->tasks.at(board);
    }

    // The free stock that the provider hands out, per material.
    void giveStock(const std::shared_ptr<pvn::OrderTask>& task, std::int32_t quantity,
                   std::shared_ptr<SheetScheme> format = nullptr) {
        stock[task->material].push_back(
            std::make_shared<cutting::SheetBatchScheme>(format ? format : sheets, quantity));
    }
    FreeStockProvider provider() {
        return [this](const std::shared_ptr<Material>& material) {
            stockAsked.push_back(material);
            const auto found = stock.find(material);
            return found == stock.end() ? SheetBatches() : found->second;
        };
    }

    // Pieces placed by a task's patterns, per part label.
    static std::map<std::wstring, std::int32_t> placed(const pvn::OrderTask& task) {
        std::map<std::wstring, std::int32_t> result;
        for (const auto& batch : task.patterns)
            for (const auto& part : batch.pattern->partBatches())
                result[part->partScheme->getLabel()] += part->quantity * batch.quantity;
        return result;
    }

    cutting::OptimizerSettings savedSettings = cutting::optimizerSettings();
    std::shared_ptr<cutting::Tool> tool = cutting::testing::machine(0.004);
    std::shared_ptr<SheetScheme> sheets = cutting::testing::format(tool, 2.0, 1.0);
    std::shared_ptr<PartScheme> a = cutting::makePartScheme(L"A", L"", false, 0.5, 0.3);
    std::shared_ptr<PartScheme> b = cutting::makePartScheme(L"B", L"", false, 0.4, 0.2);
    std::shared_ptr<pvn::Order> order = pvn::testing::order();
    std::map<std::shared_ptr<Material>, SheetBatches> stock;
    std::vector<std::shared_ptr<Material>> stockAsked;
};

}  // namespace qz::Tavrin::testing
