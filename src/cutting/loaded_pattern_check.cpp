/*
 * Checks a loaded pattern and refuses it at the first broken link, size, level or count.
 * checkLoadedPattern tests the pattern's own pointers and measures, then hands the root to
 * TreeWalk, which follows the cuts with its own stack and tallies the parts by scheme. A child is
 * queued with the level and direction its parent's cut gives it, and is compared with them when
 * its turn comes. Pointers are tested before they are followed, so the order of the checks
 * matters. Faults leave through refuseLoaded, which does not return.
 */
#include "cutting/loaded_pattern_check.h"

#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "cutting/cut_type.h"
#include "persistence/serialization_error.h"
#include "tools/errors.h"

namespace qz::cutting {
namespace {

// NaN and infinities are refused; zero and negative sides pass this test.
bool finite(const Panel& panel) { return std::isfinite(panel.width) && std::isfinite(panel.height); }

// A node met on the walk, with what its place in the tree asks of it.
struct Visit {
    // Not null once queued: the caller checks the root, and walk checks both children before
    // adding them.
    const PatternNode* node;
    std::size_t parent;  // index in the walk; the root has none
    bool below;          // the parent's lbNode, else its rtNode
    std::int64_t level;
    std::int32_t direction;
};

// The largest index, which no entry of the walk can reach, so the climb in fail knows where the
// root is.
constexpr std::size_t noParent = std::numeric_limits<std::size_t>::max();

// Serves one walk: the counts are moved out at the end, while seen_ and visits_ keep their
// contents.
class TreeWalk {
public:
    explicit TreeWalk(const std::wstring& where) : where_(where) {}

    PlacedCounts walk(const PatternNode& root) {
        visits_.push_back({&root, noParent, false, 0, rootDirection});
        // Depth first with an explicit stack: a damaged tree may be as deep as its file allows.
        std::vector<std::size_t> open = {0};
        while (!open.empty()) {
            const std::size_t index = open.back();
            open.pop_back();
            // A copy, because the push_back calls below may move the vector's storage while level
            // and direction are still needed.
            const Visit visit = visits_[index];
            const PatternNode& node = *visit.node;
            // Tested before the children are read, so a cycle ends at its first repeated node
            // rather than looping.
            if (!seen_.insert(&node).second) fail(index, L"узел встречается в дереве дважды");
            if (node.cutLevel != visit.level || node.cutDirection != visit.direction)
                fail(index, L"неверный уровень или направление реза узла");
            if (!node.sheet || !finite(*node.sheet)) fail(index, L"у узла нет листа конечных размеров");
            if (node.isLeaf()) {
                if (node.lbNode || node.rtNode) fail(index, L"у неразрезанного узла есть дочерние узлы");
                continue;
            }
            const CutOperation& cut = *node.operation;
            if (!node.lbNode || !node.rtNode) fail(index, L"у разрезанного узла нет дочернего узла");
            // The tag must be in range before byIndex looks it up below.
            if (cut.typeTag < HS || cut.typeTag > CVS) fail(index, L"неизвестный тип реза");
            if (cut.quantity < 1) fail(index, L"рез не выпускает ни одной детали");
            if (!cut.part || !cut.part->partScheme || !finite(*cut.part))
                fail(index, L"у реза нет детали конечных размеров со схемой детали");
            if (!cut.sheet || !cut.lbResult || !cut.rtResult || !finite(*cut.sheet) ||
                !finite(*cut.lbResult) || !finite(*cut.rtResult) || !std::isfinite(cut.sawThickness))
                fail(index, L"у реза нет листа или остатков конечных размеров");
            std::int64_t& placed = placed_[cut.part->partScheme.get()];
            // The sum is 64-bit and checked after each cut, so it cannot overflow: 2147483647
            // already placed plus 1 gives 2147483648 and is refused.
            placed += cut.quantity;
            if (placed > std::numeric_limits<std::int32_t>::max())
                fail(index, L"число деталей одной схемы превышает допустимое");
            const auto& type = ICutOperationType::byIndex(cut.typeTag);
            visits_.push_back({node.rtNode.get(), index, false, type.rtCutLevel(visit.level, visit.direction),
                               byVerticalCut});
            open.push_back(visits_.size() - 1);
            // Pushed last, so the lb branch is popped and checked before the rt branch, which
            // decides the fault reported first.
            visits_.push_back({node.lbNode.get(), index, true, type.lbCutLevel(visit.level, visit.direction),
                               byHorizontalCut});
            open.push_back(visits_.size() - 1);
        }
        return std::move(placed_);
    }

private:
    [[noreturn]] void fail(std::size_t index, const wchar_t* fault) const {
        // The node's path, as "root/lb/rt", only once it is needed.
        std::vector<const wchar_t*> steps;
        // Climbs from the faulty node to the root, so the steps come out reversed: root/lb/rt is
        // collected as /rt, /lb.
        for (std::size_t at = index; visits_[at].parent != noParent; at = visits_[at].parent)
            steps.push_back(visits_[at].below ? L"/lb" : L"/rt");
        std::wstring path = L"root";
        for (auto step = steps.rbegin(); step != steps.rend(); ++step) path += *step;
        refuseLoaded(where_, tools::formatMessage(L"узел [%1%]: %2%", path, std::wstring(fault)));
    }

    // A reference: the caller's string must outlive the walk.
    const std::wstring& where_;
    std::vector<Visit> visits_;
    std::unordered_set<const PatternNode*> seen_;
    PlacedCounts placed_;
};

bool finiteTool(const Tool& tool) {
    return std::isfinite(tool.sawThickness) && std::isfinite(tool.minCutWidth) &&
           std::isfinite(tool.maxCutLength);
}

bool finiteTrim(const TrimOperation& trim) {
    return std::isfinite(trim.leftEdgeWidth) && std::isfinite(trim.topEdgeWidth) &&
           std::isfinite(trim.rightEdgeWidth) && std::isfinite(trim.bottomEdgeWidth) &&
           std::isfinite(trim.sawThickness);
}

}  // namespace

void refuseLoaded(const std::wstring& where, const std::wstring& fault) {
    QZ_THROW(persistence::invalid_object_graph, L"Данные повреждены: %1%: %2%", where, fault);
}

std::int32_t checkedCount(std::int64_t total, const std::wstring& what, const std::wstring& where) {
    // Compared in 64 bits, so the cast below keeps the value: 2147483648 is refused, while -5
    // passes.
    if (total < std::numeric_limits<std::int32_t>::min() || total > std::numeric_limits<std::int32_t>::max())
        refuseLoaded(where, tools::formatMessage(L"%1% [%2%] вне допустимого диапазона", what,
                                                 std::to_wstring(total)));
    return static_cast<std::int32_t>(total);
}

PlacedCounts checkLoadedPattern(const Pattern& pattern, const std::wstring& where) {
    // refuseLoaded does not return, so past this test the pointers can be dereferenced.
    if (!pattern.sheetScheme || !pattern.sheet || !pattern.tool || !pattern.trimOperation ||
        !pattern.rootNode)
        refuseLoaded(where, L"у карты раскроя нет формата, листа, станка, обрезки или дерева резов");
    const auto& trim = *pattern.trimOperation;
    if (!trim.sheet || !trim.result)
        refuseLoaded(where, L"у обрезки кромок нет листа или результата");
    if (!std::isfinite(pattern.sheetScheme->getWidth()) || !std::isfinite(pattern.sheetScheme->getHeight()) ||
        !finite(*pattern.sheet) || !finite(*trim.sheet) || !finite(*trim.result) || !finiteTrim(trim))
        refuseLoaded(where, L"размеры листа или обрезки не являются конечными числами");
    if (!pattern.tool->hasOwnSchemes())
        refuseLoaded(where, tools::formatMessage(L"схемы резов станка [%1%] не принадлежат ему",
                                                 pattern.tool->name));
    if (!finiteTool(*pattern.tool))
        refuseLoaded(where, tools::formatMessage(L"параметры станка [%1%] не являются конечными числами",
                                                 pattern.tool->name));
    TreeWalk walk(where);
    return walk.walk(*pattern.rootNode);
}

}  // namespace qz::cutting
