#pragma once
// The four cut types. Each places a block of n equal parts in the top-left
// corner of a sheet and leaves two pieces: lbResult below the block and
// rtResult to its right.
//
//   HS (0): first cut across the width at y = h, parts in a row along x.
//   VS (1): first cut across the height at x = w, parts in a column along y.
//   CHS (2): first cut across the height at the row's end, then y = h; n >= 2.
//   CVS (3): first cut across the width at the column's end, then x = w; n >= 2.
#include <cstdint>

namespace qz::cutting {

class CutOperation;
class Sheet;
class Part;

enum CutType : std::int32_t { HS = 0, VS = 1, CHS = 2, CVS = 3 };

// Cut directions of pattern nodes.
enum CutDirection : std::int32_t { byHorizontalCut = 1, byVerticalCut = 2, rootDirection = 3 };

// The deepest level at which a machine of this maxCutLevel frees parts.
inline std::int64_t partLevelLimit(std::int32_t maxCutLevel) {
    return static_cast<std::int64_t>(maxCutLevel) + 1;
}

class ICutOperationType {
public:
    // The single instance of a type code; any other code fails an assertion.
    static const ICutOperationType& byIndex(std::int32_t code);

    std::int32_t code() const { return code_; }
    // The parts lie along y.
    bool isVertical() const { return vertical_; }
    // The parts lie along the first cut; the other types need two parts at least.
    bool isSimple() const { return simple_; }
    // VS and CHS cut first across the whole height, HS and CVS across the width.
    bool cutsFirstAcrossHeight() const { return vertical_ == simple_; }

    // The block of n parts of w × h with kerf k: its width and height.
    double runWidth(double w, std::int32_t n, double k) const;
    double runHeight(double h, std::int32_t n, double k) const;

    bool isApplicable(const Sheet& sheet, std::int32_t n, double k, const Part& part) const;
    // Computes the two pieces of the operation; not_applicable when the block does not fit.
    void apply(CutOperation& operation) const;

    // Levels of the piece below, the piece to the right and the part cuts,
    // for a node of the given level and direction; wide, so that no stored
    // level or machine limit can overflow them.
    std::int64_t lbCutLevel(std::int64_t level, std::int32_t direction) const;
    std::int64_t rtCutLevel(std::int64_t level, std::int32_t direction) const;
    std::int64_t partCutLevel(std::int64_t level, std::int32_t direction) const;

private:
    constexpr ICutOperationType(std::int32_t code, bool vertical, bool simple)
        : code_(code), vertical_(vertical), simple_(simple) {}

    std::int32_t code_;
    bool vertical_;
    bool simple_;
};

}  // namespace qz::cutting
