#pragma once
// The depth-first pattern builder: grows one guillotine pattern from the
// root of the tree downwards. At every node it tries each block of parts
// the machine allows, previews the pieces the block leaves with a short,
// partly random look-ahead, and keeps the block with the best placed area
// plus value of the free pieces.
//
// Candidates are tried in place on the one tree and taken back with
// snapshot; the running totals (placed area, value of the free pieces) and
// the task's quantities move with every cut that is made or taken back.
#include <memory>
#include <vector>

#include "cutting/pattern.h"

namespace qz::tools {
class ProcessMonitor;
}

namespace qz::cutting {

class ICutOperationType;
class PatternBuilder;

// A tree node during the search. A clone of it is a plain PatternNode.
class PatternBuilderNode : public PatternNode {
public:
    PatternBuilderNode(PatternBuilder& builder, std::shared_ptr<Sheet> sheet, std::int32_t cutLevel,
                       std::int32_t cutDirection, std::int32_t depth)
        : PatternNode(std::move(sheet), cutLevel, cutDirection), builder(&builder), depth(depth) {}

    // Cuts count parts of batch on the node's sheet (the node has no
    // children yet) and commits the totals.
    void applyCut(const CutOperationScheme& scheme, PartBatchScheme& batch,
                  const std::shared_ptr<Part>& part, std::int32_t count);
    // Makes the two leaf children of a cut node that has none.
    void expand();
    // Whether nothing more can be placed in the subtree.
    bool isComplete();
    // Takes back the subtree's totals and moves its cut and children to a
    // new node, which it returns; this node becomes an uncut leaf.
    std::shared_ptr<PatternBuilderNode> snapshot();
    // Takes over best's cut and children, leaving best empty, and commits them.
    void adoptBest(PatternBuilderNode& best);
    // Counts the subtree's cuts into the totals, the node first.
    void commitTotals();
    // Takes them out again, in the reverse order.
    void undoTotals();

    PatternBuilderNode& lbChild() const { return static_cast<PatternBuilderNode&>(*lbNode); }
    PatternBuilderNode& rtChild() const { return static_cast<PatternBuilderNode&>(*rtNode); }

    PatternBuilder* builder;
    // 0 for the root and for nodes taken over from an existing tree.
    std::int32_t depth;
    // The task's batch and the machine's scheme of the node's cut; both
    // outlive the search (the builder holds the task and the pattern's machine).
    PartBatchScheme* batch = nullptr;
    const CutOperationScheme* cutScheme = nullptr;

private:
    void takeCut(PatternBuilderNode& from);
    void commitOwn();
    void undoOwn();

    // What the node's cut adds to the totals, fixed when the cut is made.
    double placed_ = 0;
    double ownValue_ = 0;
    double piecesValue_ = 0;
};

// The context of one build or refill.
class PatternBuilder {
public:
    // A new pattern on one sheet of the format.
    PatternBuilder(const std::shared_ptr<SheetScheme>& sheetScheme, std::shared_ptr<Task> task,
                   tools::ProcessMonitor& monitor);
    // A refill of the free leaves of pattern; no root is made.
    PatternBuilder(const std::shared_ptr<Pattern>& pattern, std::shared_ptr<Task> task,
                   tools::ProcessMonitor& monitor);
    PatternBuilder(const PatternBuilder&) = delete;
    PatternBuilder& operator=(const PatternBuilder&) = delete;

    // How useful a free piece is, per unit of its area.
    double panelValue(const Panel& panel) const;
    bool canHoldSmallestPart(const Panel& panel) const;
    void measureParts();
    void makeRoot();
    // Rebuilds the subtree of node as builder nodes and appends its leaves.
    std::shared_ptr<PatternBuilderNode> adoptTree(const PatternNode& node,
                                                  std::vector<PatternBuilderNode*>& leaves);
    void computeDepthBudget();
    void placeBest(PatternBuilderNode& node, std::int32_t depth);
    void lookAhead(PatternBuilderNode& node, std::int32_t depth);
    void fill(PatternBuilderNode& node);
    // The search of a new pattern: batch order, the root's value, fill.
    void fillRoot();
    // fillRoot, then local improvement until it changes nothing.
    void run();
    void refillLeaves();

    PatternBuilderNode& root() const { return static_cast<PatternBuilderNode&>(*pattern->rootNode); }
    // A new leaf; every builder node is made here.
    std::shared_ptr<PatternBuilderNode> newNode(const std::shared_ptr<Sheet>& sheet,
                                                std::int32_t cutLevel, std::int32_t cutDirection,
                                                std::int32_t depth);

    std::shared_ptr<Pattern> pattern;
    std::shared_ptr<Task> task;
    double partsArea = 0;
    bool underloaded = true;
    std::vector<std::shared_ptr<CutOperationScheme>> cutSchemes;
    double placedArea = 0;
    double freeValue = 0;
    double minPartWidth = 0;
    double minPartHeight = 0;
    double maxPartWidth = 0;
    double maxPartHeight = 0;
    double inverseMaxPartArea = 0;
    tools::ProcessMonitor& monitor;
    std::int32_t depthBudget = 1;
    std::int32_t extraDepthChance = 0;

private:
    // One batch of the task with what placeBest asks of it every time.
    struct BatchEntry {
        PartBatchScheme* batch;
        double area;  // of the part scheme
        std::shared_ptr<Part> orientations[2];
        int orientationCount;
    };
    struct CutEntry {
        const CutOperationScheme* scheme;
        const ICutOperationType* type;  // empty for a code no cut type has
    };

    void startContext();
    // Lists the task's batches in their present order; again after each sort.
    void indexBatches();
    void sortBatchesByArea(std::size_t from);

    std::vector<BatchEntry> batches_;
    std::vector<CutEntry> cuts_;
    double sheetArea_ = 0;  // the whole sheet of the pattern
    std::int64_t levelLimit_ = 0;
};

// A new pattern for one sheet of the format, made of the task's parts. The
// task's batch order and quantities change (pass a private basis). The tree
// is empty when no part fits.
std::shared_ptr<Pattern> buildPatternDfs(const std::shared_ptr<SheetScheme>& sheetScheme,
                                         const std::shared_ptr<Task>& task,
                                         tools::ProcessMonitor& monitor);

// A new pattern with the cuts of pattern and more of the task's parts in its
// free leaves. pattern's tree is replaced by an equal tree in the process.
std::shared_ptr<Pattern> refillPattern(const std::shared_ptr<Pattern>& pattern,
                                       const std::shared_ptr<Task>& task,
                                       tools::ProcessMonitor& monitor);

}  // namespace qz::cutting
