#pragma once
// Set-ups for the optimiser's tests: tasks, random instances and a guard
// that gives every test the same settings and random sequences.
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cutting/optimizer_settings.h"
#include "cutting/random.h"
#include "tools/text.h"
#include "fixtures.h"

namespace qz::cutting::testing {

// Seeds both generators and sets the power; puts the settings back after the test.
class OptimizerState {
public:
    explicit OptimizerState(double power = 0, std::uint32_t seed = 1) : saved_(optimizerSettings()) {
        setAlgorithmPower(power);
        seedOptimizerRandom(seed);
    }
    ~OptimizerState() { optimizerSettings() = saved_; }
    OptimizerState(const OptimizerState&) = delete;
    OptimizerState& operator=(const OptimizerState&) = delete;

private:
    OptimizerSettings saved_;
};

struct PartSpec {
    double width, height;
    bool rotable;
    int quantity;
};

inline std::shared_ptr<Task> makeTask(const std::vector<PartSpec>& specs) {
    auto task = std::make_shared<Task>();
    int number = 0;
    for (const auto& spec : specs) {
        auto scheme = makePartScheme(L"P" + std::to_wstring(++number), L"", spec.rotable, spec.width,
                                     spec.height);
        task->parts.push_back(std::make_shared<PartBatchScheme>(scheme, spec.quantity));
    }
    return task;
}

// New batches on the same part schemes with the same quantities.
inline std::shared_ptr<Task> copyTask(const Task& task) {
    auto copy = std::make_shared<Task>();
    for (const auto& batch : task.parts)
        copy->parts.push_back(std::make_shared<PartBatchScheme>(batch->partScheme, batch->quantity));
    return copy;
}

// The tree as text: every cut as type, part label, rotation and count, in preorder.
inline std::string describeTree(const PatternNode& node) {
    if (node.isLeaf()) return ".";
    std::ostringstream text;
    text << "(" << node.operation->typeTag << " " << tools::toNarrow(node.operation->part->getLabel())
         << (node.operation->part->rotated ? "r" : "") << "x" << node.operation->quantity << " "
         << describeTree(*node.lbNode) << " " << describeTree(*node.rtNode) << ")";
    return text.str();
}

// How many values fn draws from the calling thread's 15-bit generator.
inline int countDraws(const std::function<void()>& fn) {
    constexpr std::uint32_t seed = 12345;
    seedRand(seed);
    fn();
    const std::int32_t next = nextRand(), afterNext = nextRand();
    seedRand(seed);
    std::int32_t previous = nextRand();
    for (int drawn = 0; drawn < 1000000; ++drawn) {
        const std::int32_t value = nextRand();
        if (previous == next && value == afterNext) return drawn;
        previous = value;
    }
    return -1;
}

// A random instance: a machine, a format on it and a task of a few batches.
struct Instance {
    std::shared_ptr<Tool> tool;
    std::shared_ptr<SheetScheme> format;
    std::shared_ptr<Task> task;
};

inline Instance randomInstance(std::mt19937& random, bool longSheet) {
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto integer = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Instance instance;
    // Lengths on the 0.1 mm grid, as the user enters them.
    const auto grid = [](double x) { return std::round(x * 10000) / 10000; };
    instance.tool = machine(grid(uniform(0, 0.006)), grid(uniform(0, 0.02)),
                            integer(0, 3) == 0 ? grid(uniform(1.0, 3.0)) : 0);
    instance.tool->maxCutLevel = integer(0, 4);
    // A random non-empty set of cut types.
    const int types = integer(1, 15);
    instance.tool->enableHsOperation(types & 1);
    instance.tool->enableVsOperation(types & 2);
    instance.tool->enableChsOperation(types & 4);
    instance.tool->enableCvsOperation(types & 8);
    const double height = grid(uniform(0.4, 1.6));
    const double width = longSheet ? grid(height * uniform(3.05, 5.0)) : grid(height * uniform(0.5, 3.0));
    instance.format = format(instance.tool, width, height, integer(0, 2) == 0 ? grid(uniform(0, 0.015)) : 0);
    std::vector<PartSpec> specs;
    const int batches = integer(1, 6);
    for (int i = 0; i < batches; ++i) {
        // Now and then a part that fits the sheet only turned, or not at all.
        const double longest = integer(0, 7) == 0 ? 1.5 * height : 0.9 * height;
        specs.push_back({grid(uniform(0.05, longest)), grid(uniform(0.05, 0.9 * height)),
                         integer(0, 1) == 1, integer(1, 8)});
    }
    instance.task = makeTask(specs);
    return instance;
}

}  // namespace qz::cutting::testing
