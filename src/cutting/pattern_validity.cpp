/*
 * Checks a finished pattern and returns its faults as text instead of throwing on the first.
 * patternTreeFaults tests the pattern's own links, then sends a TreeChecker down from the root; it
 * compares each cut with the machine and with a fresh computation of the same cut, and each child
 * with the piece it should lie on. demandFaults compares the parts placed with those asked. It
 * walks the tree through partBatches, which throws on a missing node, so it belongs after a tree
 * check that found nothing.
 */
#include "cutting/pattern_validity.h"

#include <set>
#include <sstream>

#include "cutting/cut_type.h"
#include "cutting/tolerance.h"
#include "cutting/tool.h"
#include "tools/text.h"

namespace qz::cutting {
namespace {

// Keeps references to the machine and the fault list, so both must outlive it. One checker serves
// one walk, because the visited nodes are never forgotten.
class TreeChecker {
public:
    TreeChecker(const Pattern& pattern, std::vector<std::string>& faults)
        : tool_(*pattern.tool), faults_(faults) {}

    // Returns early only where later lines would dereference something absent or index an unknown
    // type; after other faults it goes on, so one node can yield several lines. The path names the
    // node by its turns, as in "root/lb/rt has no sheet".
    void check(const PatternNode& node, const std::string& path) {
        // A stored tree can lead back to a node already met: reported once, not followed.
        if (!visited_.insert(&node).second) return fault(path, "is reached twice");
        if (!node.sheet) return fault(path, "has no sheet");
        if (node.isLeaf()) {
            if (node.lbNode || node.rtNode) fault(path, "is uncut but has children");
            return;
        }
        const CutOperation& cut = *node.operation;
        if (!node.lbNode || !node.rtNode) return fault(path, "is cut but lacks a child");
        // Must come before byIndex, which is given only tags inside the range.
        if (cut.typeTag < HS || cut.typeTag > CVS) return fault(path, "has an unknown cut type");
        const auto& type = ICutOperationType::byIndex(cut.typeTag);
        if (!tool_.operationScheme(cut.typeTag)) fault(path, "uses a cut type the machine lacks");
        if (!lengthsEqual(cut.sawThickness, tool_.sawThickness)) fault(path, "cuts with another kerf");
        if (!cut.part || !cut.sheet || !cut.lbResult || !cut.rtResult)
            return fault(path, "has an incomplete cut");
        // Compared by size, not identity: equal sheets held as separate objects pass.
        if (!sameSize(*cut.sheet, *node.sheet)) fault(path, "cuts a sheet other than its own");
        const Sheet& sheet = *node.sheet;
        const Part& part = *cut.part;
        // A simple type may cut a single part; the others need at least two.
        if (cut.quantity < (type.isSimple() ? 1 : 2)) fault(path, "cuts too few parts");
        // A block that does not fit has no meaningful remainder, so the cut is computed again only
        // in the other branch.
        if (exceeds(type.runWidth(part.width, cut.quantity, cut.sawThickness), sheet.width) ||
            exceeds(type.runHeight(part.height, cut.quantity, cut.sawThickness), sheet.height)) {
            fault(path, "places a block larger than its sheet");
        } else {
            // Recomputed from the node's sheet and the cut's own kerf, so stored pieces that no
            // longer match their cut show up as a fault.
            CutOperation again(node.sheet, cut.typeTag, cut.part, cut.quantity, cut.sawThickness);
            if (!sameSize(*again.lbResult, *cut.lbResult) || !sameSize(*again.rtResult, *cut.rtResult))
                fault(path, "leaves pieces other than its cut computes");
        }
        if (type.partCutLevel(node.cutLevel, node.cutDirection) > partLevelLimit(tool_.maxCutLevel))
            fault(path, "cuts its parts below the machine's level limit");
        checkChild(*node.lbNode, *cut.lbResult, type.lbCutLevel(node.cutLevel, node.cutDirection),
                   byHorizontalCut, path + "/lb");
        checkChild(*node.rtNode, *cut.rtResult, type.rtCutLevel(node.cutLevel, node.cutDirection),
                   byVerticalCut, path + "/rt");
    }

    void fault(const std::string& path, const std::string& what) { faults_.push_back(path + " " + what); }

    static bool sameSize(const Panel& a, const Panel& b) {
        return lengthsEqual(a.width, b.width) && lengthsEqual(a.height, b.height);
    }

private:
    void checkChild(const PatternNode& child, const Sheet& piece, std::int64_t level,
                    std::int32_t direction, const std::string& path) {
        // A child without a sheet is passed over here because check reports it.
        if (child.sheet && !sameSize(*child.sheet, piece)) fault(path, "does not lie on its piece");
        // The expected level arrives as 64 bits, so it is compared without being narrowed first.
        if (child.cutLevel != level || child.cutDirection != direction)
            fault(path, "has a wrong level or direction");
        check(child, path);
    }

    const Tool& tool_;
    std::vector<std::string>& faults_;
    // Holds addresses, so a shared child is caught as well as a cycle, and the recursion ends on
    // any stored tree.
    std::set<const PatternNode*> visited_;
};

}  // namespace

std::vector<std::string> patternTreeFaults(const Pattern& pattern) {
    std::vector<std::string> faults;
    // The checker dereferences the tree and the machine, so nothing more can be tested without
    // them. The missing sheets below are only noted, and the walk still runs.
    if (!pattern.rootNode || !pattern.tool || !pattern.trimOperation) {
        faults.push_back("the pattern lacks its tree, machine or trim");
        return faults;
    }
    if (!pattern.sheet) faults.push_back("the pattern lacks its stock sheet");
    if (!pattern.trimOperation->sheet) faults.push_back("the trim lacks its sheet");
    TreeChecker checker(pattern, faults);
    const PatternNode& root = *pattern.rootNode;
    if (!pattern.trimmedSheet())
        checker.fault("root", "has no trimmed sheet to lie on");
    else if (root.sheet && !TreeChecker::sameSize(*root.sheet, *pattern.trimmedSheet()))
        checker.fault("root", "does not lie on the trimmed sheet");
    // Children are tested against their parent's cut; the root has no parent, so its level and
    // direction are tested here.
    if (root.cutLevel != 0 || root.cutDirection != rootDirection)
        checker.fault("root", "has a wrong level or direction");
    checker.check(root, "root");
    return faults;
}

std::vector<std::string> demandFaults(const Pattern& pattern, const Task& demand) {
    std::vector<std::string> faults;
    // Placing fewer parts than asked is not a fault; only a surplus is.
    for (const auto& placed : pattern.partBatches()) {
        if (!placed->partScheme) {
            faults.push_back("a part without its part scheme is placed");
            continue;
        }
        // The demand may list one scheme in several batches, so they are summed: batches of 4 and
        // 3 ask for 7, and placing 8 is reported. The sum is 64-bit so that large batches do not
        // overflow it.
        std::int64_t asked = 0;
        for (const auto& batch : demand.parts)
            if (batch->partScheme == placed->partScheme) asked += batch->quantity;
        if (placed->quantity > asked) {
            std::ostringstream line;
            line << "part \"" << tools::toNarrow(placed->partScheme->getLabel()) << "\" placed "
                 << placed->quantity << " times, asked " << asked;
            faults.push_back(line.str());
        }
    }
    return faults;
}

}  // namespace qz::cutting
