#pragma once
// Small cutting set-ups for the tests: a machine, a sheet, a format.
#include <memory>
#include <set>
#include <vector>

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

// A damaged tree may lead back to one of its nodes, which would then keep
// itself alive: every link is undone.
inline void unlinkTree(const std::shared_ptr<PatternNode>& root) {
    std::vector<std::shared_ptr<PatternNode>> open = {root};
    std::set<const PatternNode*> seen;
    while (!open.empty()) {
        const auto node = open.back();
        open.pop_back();
        if (!node || !seen.insert(node.get()).second) continue;
        open.push_back(node->lbNode);
        open.push_back(node->rtNode);
        node->lbNode.reset();
        node->rtNode.reset();
    }
}

}  // namespace qz::cutting::testing
