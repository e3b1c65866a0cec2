/*
 * Turns a block of equal parts and a sheet into the two pieces the cuts leave over, and tells how
 * deep in the cut sequence those pieces and the parts lie. The four types are fixed instances that
 * differ only in two flags. The run sizes feed both the fit test and apply, and the level methods
 * are independent of geometry, needing only a node's level and direction.
 */
#include "cutting/cut_type.h"

#include "cutting/incomplete_pattern.h"
#include "cutting/not_applicable.h"
#include "cutting/operation.h"
#include "cutting/tolerance.h"
#include "tools/errors.h"

namespace qz::cutting {
namespace {

// Directions are tested as bits, so rootDirection (3) satisfies both tests and either first cut on
// the root continues at the root's own level.
bool madeByHorizontalCut(std::int32_t direction) { return direction & 1; }
bool madeByVerticalCut(std::int32_t direction) { return direction & 2; }

}  // namespace

const ICutOperationType& ICutOperationType::byIndex(std::int32_t code) {
    // A code is used as the index, so the rows must stay in the order of the CutType values.
    static const ICutOperationType types[] = {
        {HS, false, true}, {VS, true, true}, {CHS, false, false}, {CVS, true, false}};
    if (code < HS || code > CVS) QZ_ASSERT(false);
    return types[code];
}

// Gaps lie only between parts: three parts 100 wide with a kerf of 4 make a row of 3 * 100 + 2 * 4
// = 308, while a column stays 100 wide.
double ICutOperationType::runWidth(double w, std::int32_t n, double k) const {
    return vertical_ ? w : n * w + (n - 1) * k;
}

double ICutOperationType::runHeight(double h, std::int32_t n, double k) const {
    return vertical_ ? n * h + (n - 1) * k : h;
}

bool ICutOperationType::isApplicable(const Sheet& sheet, std::int32_t n, double k,
                                     const Part& part) const {
    if (!simple_ && n <= 1) return false;
    return !exceeds(runWidth(part.width, n, k), sheet.width) &&
           !exceeds(runHeight(part.height, n, k), sheet.height);
}

void ICutOperationType::apply(CutOperation& operation) const {
    const Sheet& sheet = required(operation.sheet, L"лист");
    const Part& part = required(operation.part, L"деталь");
    const double k = operation.sawThickness;
    // The check comes before any result is assigned, so an operation that does not fit keeps the
    // results it had.
    if (!isApplicable(sheet, operation.quantity, k, part))
        QZ_THROW(not_applicable, L"Невозможно применить операцию");
    const double W = sheet.width, H = sheet.height;
    const double runW = runWidth(part.width, operation.quantity, k);
    const double runH = runHeight(part.height, operation.quantity, k);
    // A block that ends less than one kerf from the edge gives a negative rest, for example 600 -
    // 598 - 4 = -2, hence nonNegative.
    const double belowHeight = nonNegative(H - runH - k);
    const double rightWidth = nonNegative(W - runW - k);
    // A side made by one of the operation's two first cuts is finished; the
    // others keep the sheet's flags.
    if (cutsFirstAcrossHeight()) {
        // The first cut runs the full height, so the right piece keeps H and the lower one is only
        // as wide as the block. A 308 × 200 block on a 1000 × 600 sheet with kerf 4 leaves 308 ×
        // 396 below and 688 × 600 at the right; the other branch leaves 1000 × 396 and 688 × 200.
        operation.lbResult = std::make_shared<Sheet>(true, sheet.bottomEdge, L"", runW, belowHeight);
        operation.rtResult = std::make_shared<Sheet>(sheet.rightEdge, sheet.bottomEdge, L"", rightWidth, H);
    } else {
        operation.lbResult = std::make_shared<Sheet>(sheet.rightEdge, sheet.bottomEdge, L"", W, belowHeight);
        operation.rtResult = std::make_shared<Sheet>(sheet.rightEdge, true, L"", rightWidth, runH);
    }
}

// A first cut parallel to the one that made the node stays on its level, a turned one costs a
// level more, and the piece freed by the second cut lies one deeper than the first cut's.
std::int64_t ICutOperationType::lbCutLevel(std::int64_t level, std::int32_t direction) const {
    if (cutsFirstAcrossHeight()) return madeByVerticalCut(direction) ? level + 1 : level + 2;
    return madeByHorizontalCut(direction) ? level : level + 1;
}

std::int64_t ICutOperationType::rtCutLevel(std::int64_t level, std::int32_t direction) const {
    if (cutsFirstAcrossHeight()) return madeByVerticalCut(direction) ? level : level + 1;
    return madeByHorizontalCut(direction) ? level + 1 : level + 2;
}

// Simple types free the parts from the strip the second cut separates, so they share that piece's
// level; the others need one further turn. On the root at level 0 that gives 1 for HS and VS and 2
// for CHS and CVS.
std::int64_t ICutOperationType::partCutLevel(std::int64_t level, std::int32_t direction) const {
    if (simple_) return vertical_ ? lbCutLevel(level, direction) : rtCutLevel(level, direction);
    if (cutsFirstAcrossHeight()) return madeByVerticalCut(direction) ? level + 2 : level + 3;
    return madeByHorizontalCut(direction) ? level + 2 : level + 3;
}

}  // namespace qz::cutting
