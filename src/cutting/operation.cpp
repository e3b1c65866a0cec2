/*
 * Builds a cut together with the pieces it leaves, and adds up its saw length from those pieces.
 */
#include "cutting/operation.h"

#include "cutting/cut_type.h"
#include "cutting/incomplete_pattern.h"
#include "cutting/tolerance.h"

namespace qz::cutting {

CutOperation::CutOperation(std::shared_ptr<Sheet> sheet, std::int32_t typeTag,
                           std::shared_ptr<Part> part, std::int32_t quantity, double sawThickness)
    : typeTag(typeTag), part(std::move(part)), quantity(quantity) {
    this->sheet = std::move(sheet);
    this->sawThickness = sawThickness;
    // Comes last, since apply is handed the whole operation and the fields above must be set by
    // then.
    ICutOperationType::byIndex(typeTag).apply(*this);
}

double CutOperation::cutLength() const {
    const auto& type = ICutOperationType::byIndex(typeTag);
    // The cuts between the parts always count; the two separating cuts only
    // when they leave something.
    const Part& cut = required(part, L"деталь");
    const Sheet& right = required(rtResult, L"остаток");
    const Sheet& below = required(lbResult, L"остаток");
    // Four parts 0.5 wide in a vertical type need three cuts between them: (4 - 1) × 0.5 = 1.5.
    double length = (quantity - 1) * (type.isVertical() ? cut.width : cut.height);
    if (isPositiveLength(right.width)) length += right.height;
    if (isPositiveLength(below.height)) length += below.width;
    return length;
}

}  // namespace qz::cutting
