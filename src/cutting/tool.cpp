/*
 * Works out how many copies of a part one cut may take from a sheet, creates cut and trim
 * operations, and builds and copies machines. fitCount starts from the geometric maximum of
 * maxFitCount, may lower it to the machine's cut length, and leaves the verdict to isFeasible. A
 * machine owns its schemes, while a scheme holds only a weak pointer back and reads kerf and
 * limits through it, so the machine must still be alive at the call.
 */
#include "cutting/tool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cutting/cut_type.h"
#include "cutting/incomplete_pattern.h"
#include "cutting/not_applicable.h"
#include "cutting/tolerance.h"
#include "tools/errors.h"
#include "tools/translation.h"

namespace qz::cutting {
namespace {

// A count of whole parts as an int: 0 for nothing or a senseless quotient,
// the int range's top for a part so small that the count would overflow.
std::int32_t wholeCount(double count) {
    // The negated test also catches NaN. Both tests precede the cast because converting a double
    // outside the int range is undefined.
    if (!(count >= 1)) return 0;
    if (count >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(count);
}

}  // namespace

std::shared_ptr<Tool> CutOperationScheme::machine() const {
    auto owner = tool.lock();
    QZ_ASSERT(owner != nullptr);
    return owner;
}

std::shared_ptr<CutOperation> CutOperationScheme::createOperation(
    const std::shared_ptr<Sheet>& sheet, const std::shared_ptr<Part>& part, std::int32_t count) const {
    return std::make_shared<CutOperation>(sheet, typeTag, part, count, machine()->sawThickness);
}

std::int32_t CutOperationScheme::maxFitCount(std::int32_t typeTag, const Sheet& sheet,
                                             const Part& part, double k) {
    const bool vertical = ICutOperationType::byIndex(typeTag).isVertical();
    const double sheetLength = vertical ? sheet.height : sheet.width;
    const double partLength = vertical ? part.height : part.width;
    // A part no longer than the tolerance (with the kerf) fits no whole count.
    if (!isPositiveLength(partLength + k)) return 0;
    // n parts need n * p + (n - 1) * k of the length L, hence n <= (L + k) / (p + k). The added
    // step saves an exact fit from rounding: 0.33 m parts with a 0.005 kerf on 1 m give 1.005 /
    // 0.335 = 3, which could otherwise come out just below 3.
    return wholeCount((sheetLength + k + lengthStep()) / (partLength + k));
}

bool CutOperationScheme::isFeasible(const Sheet& sheet, const Part& part, std::int32_t n) const {
    const auto& type = ICutOperationType::byIndex(typeTag);
    if (n < 1 || (n < 2 && !type.isSimple())) return false;
    const auto owner = machine();
    const double k = owner->sawThickness;
    const double runW = type.runWidth(part.width, n, k);
    const double runH = type.runHeight(part.height, n, k);
    const double limit = owner->maxCutLength;
    if (isPositiveLength(limit)) {
        if (type.cutsFirstAcrossHeight() ? (limit < sheet.height || limit < runW)
                                         : (limit < sheet.width || limit < runH))
            return false;
    }
    // A strip narrower than the saw can cut is allowed only where nothing is
    // left and the side is finished.
    const auto leavesUncuttableStrip = [&](double left, bool finishedSide) {
        // With a minimum of 0.015, a leftover of 0.010 is refused and 0 passes only on a finished
        // side. A run longer than the sheet beyond the tolerance makes left negative and is
        // refused here too, provided minCutWidth is not negative.
        if (!exceeds(owner->minCutWidth, left)) return false;
        return !(finishedSide && std::abs(left) <= lengthTolerance());
    };
    if (leavesUncuttableStrip(sheet.width - runW, sheet.rightEdge)) return false;
    if (leavesUncuttableStrip(sheet.height - runH, sheet.bottomEdge)) return false;
    return true;
}

// Tries only the top count and one less. Dropping a part widens the leftover by a part and a kerf:
// three 0.327 m parts with a 0.005 kerf leave 0.009 of 1 m, under a 0.015 minimum, while two leave
// 0.341.
std::int32_t CutOperationScheme::fitCount(const Sheet& sheet, const Part& part) const {
    const auto owner = machine();
    const double k = owner->sawThickness;
    std::int32_t n = maxFitCount(typeTag, sheet, part, k);
    if (n == 0) return 0;
    const double limit = owner->maxCutLength;
    if (isPositiveLength(limit)) {
        const auto& type = ICutOperationType::byIndex(typeTag);
        if (type.cutsFirstAcrossHeight()) {
            if (limit < sheet.height || limit < part.width) return 0;
            // The same count formula applied to the cut length; one part is already known to fit,
            // so n stays above 0.
            if (typeTag == CHS) n = std::min(n, wholeCount((limit + k) / (part.width + k)));
        } else {
            if (limit < sheet.width || limit < part.height) return 0;
            if (typeTag == CVS) n = std::min(n, wholeCount((limit + k) / (part.height + k)));
        }
    }
    if (isFeasible(sheet, part, n)) return n;
    // n - 1 may be 0 here; isFeasible refuses any count below 1.
    if (isFeasible(sheet, part, n - 1)) return n - 1;
    return 0;
}

std::shared_ptr<TrimOperation> TrimOperationScheme::createOperation(
    const std::shared_ptr<Sheet>& sheet) const {
    const auto owner = tool.lock();
    QZ_ASSERT(owner != nullptr);
    return std::make_shared<TrimOperation>(sheet, owner->sawThickness, leftEdgeWidth,
                                           topEdgeWidth, rightEdgeWidth, bottomEdgeWidth);
}

TrimOperation::TrimOperation(std::shared_ptr<Sheet> sheet, double sawThickness, double left,
                             double top, double right, double bottom)
    : leftEdgeWidth(left), topEdgeWidth(top), rightEdgeWidth(right), bottomEdgeWidth(bottom) {
    this->sheet = std::move(sheet);
    this->sawThickness = sawThickness;
    // The parameter is empty after the move, hence the member. The kerf is stored but not
    // subtracted from the remainder.
    const double width = this->sheet->width - left - right;
    const double height = this->sheet->height - top - bottom;
    // A remainder of 0, or below it by no more than the tolerance, is still accepted.
    if (isPositiveLength(-width) || isPositiveLength(-height))
        QZ_THROW(not_applicable, L"Невозможно применить операцию");
    // The remainder's sides all count as finished, whatever the format says.
    result = std::make_shared<Sheet>(true, true, L"", width, height);
}

// An edge width within the tolerance counts as no trim, so cutLength adds nothing for that side.
bool TrimOperation::trimsLeft() const { return isPositiveLength(leftEdgeWidth); }
bool TrimOperation::trimsTop() const { return isPositiveLength(topEdgeWidth); }
bool TrimOperation::trimsRight() const { return isPositiveLength(rightEdgeWidth); }
bool TrimOperation::trimsBottom() const { return isPositiveLength(bottomEdgeWidth); }

double TrimOperation::cutLength() const {
    const Sheet& trimmed = required(sheet, L"лист");
    const double W = trimmed.width, H = trimmed.height;
    double length = 0;
    if (trimsLeft()) length += H - leftEdgeWidth;
    if (trimsTop()) length += W - topEdgeWidth;
    if (trimsRight()) length += H - rightEdgeWidth;
    if (trimsBottom()) length += W - bottomEdgeWidth;
    return length;
}

std::shared_ptr<Tool> Tool::create() {
    auto tool = std::make_shared<Tool>();
    // enable takes the machine from thisWP; without this line a scheme switched on later would
    // refer to none.
    tool->thisWP = tool;
    tool->name = tools::translate(L"Не определено");
    tool->sawThickness = 0.005;
    tool->minCutWidth = 0.015;
    tool->maxCutLevel = 2;
    tool->maxCutLength = 5.0;
    tool->trimOperation = std::make_shared<TrimOperationScheme>(tool);
    tool->hsOperation = std::make_shared<CutOperationScheme>(tool, HSCode);
    tool->vsOperation = std::make_shared<CutOperationScheme>(tool, VSCode);
    tool->chsOperation = std::make_shared<CutOperationScheme>(tool, CHSCode);
    tool->cvsOperation = std::make_shared<CutOperationScheme>(tool, CVSCode);
    return tool;
}

// Starts from create so that the copy's schemes refer back to the copy, then drops the cut types
// this machine lacks. Trim widths are copied singly, since a shared scheme would stay tied to the
// source.
std::shared_ptr<Tool> Tool::clone() const {
    auto copy = create();
    copy->name = name;
    copy->sawThickness = sawThickness;
    copy->minCutWidth = minCutWidth;
    copy->maxCutLevel = maxCutLevel;
    copy->maxCutLength = maxCutLength;
    copy->enableHsOperation(hasHsOperation());
    copy->enableVsOperation(hasVsOperation());
    copy->enableChsOperation(hasChsOperation());
    copy->enableCvsOperation(hasCvsOperation());
    if (trimOperation) {
        copy->trimOperation->leftEdgeWidth = trimOperation->leftEdgeWidth;
        copy->trimOperation->topEdgeWidth = trimOperation->topEdgeWidth;
        copy->trimOperation->rightEdgeWidth = trimOperation->rightEdgeWidth;
        copy->trimOperation->bottomEdgeWidth = trimOperation->bottomEdgeWidth;
    }
    return copy;
}

void Tool::enable(std::shared_ptr<CutOperationScheme>& scheme, std::int32_t typeTag, bool flag) {
    if (flag == (scheme != nullptr)) return;
    scheme = flag ? std::make_shared<CutOperationScheme>(thisWP.lock(), typeTag) : nullptr;
}

// Empty slots are skipped, so a position is not a type code: with only VS and CVS, CVS stands at
// 1.
std::vector<std::shared_ptr<CutOperationScheme>> Tool::operationSchemes() const {
    std::vector<std::shared_ptr<CutOperationScheme>> schemes;
    for (const auto& scheme : {hsOperation, vsOperation, chsOperation, cvsOperation})
        if (scheme) schemes.push_back(scheme);
    return schemes;
}

// An absent cut scheme passes, an absent trim scheme does not. An expired back reference locks to
// null and fails the comparison.
bool Tool::hasOwnSchemes() const {
    if (!trimOperation || trimOperation->tool.lock().get() != this) return false;
    for (std::int32_t code = HSCode; code <= CVSCode; ++code) {
        const auto scheme = operationScheme(code);
        if (scheme && (scheme->tool.lock().get() != this || scheme->typeTag != code)) return false;
    }
    return true;
}

std::shared_ptr<CutOperationScheme> Tool::operationScheme(std::int32_t typeTag) const {
    switch (typeTag) {
        case HSCode: return hsOperation;
        case VSCode: return vsOperation;
        case CHSCode: return chsOperation;
        case CVSCode: return cvsOperation;
        default: return nullptr;
    }
}

}  // namespace qz::cutting
