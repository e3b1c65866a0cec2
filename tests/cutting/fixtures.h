#pragma once
// Small cutting set-ups for the tests: a machine, a sheet, a format.
#include <memory>

#include "cutting/cutting_classes.h"

namespace qz::cutting::testing {

// A machine with kerf k, no strip limit, no cut length limit and no trim.
inline std::shared_ptr<Tool> machine(double kerf, double minCutWidth = 0, double maxCutLength = 0) {
    auto tool = Tool::create();
    tool->sawThickness = kerf;
    tool->minCutWidth = minCutWidth;
    tool->maxCutLength = maxCutLength;
    return tool;
}

inline std::shared_ptr<Sheet> sheet(double width, double height, bool rightEdge = true,
                                    bool bottomEdge = true) {
    return std::make_shared<Sheet>(rightEdge, bottomEdge, L"", width, height);
}

inline std::shared_ptr<SheetScheme> format(const std::shared_ptr<Tool>& tool, double width,
                                           double height, double trim = 0) {
    auto policy = std::make_shared<SheetCutPolicy>();
    policy->tool = tool;
    tool->trimOperation->leftEdgeWidth = tool->trimOperation->topEdgeWidth = trim;
    tool->trimOperation->rightEdgeWidth = tool->trimOperation->bottomEdgeWidth = trim;
    return makeSheetScheme(policy, L"ЛДСП 2000x1000", width, height);
}

}  // namespace qz::cutting::testing
