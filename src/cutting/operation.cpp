#include "cutting/operation.h"

#include "cutting/cut_type.h"
#include "cutting/tolerance.h"

namespace qz::cutting {

CutOperation::CutOperation(std::shared_ptr<Sheet> sheet, std::int32_t typeTag,
                           std::shared_ptr<Part> part, std::int32_t quantity, double sawThickness)
    : typeTag(typeTag), part(std::move(part)), quantity(quantity) {
    this->sheet = std::move(sheet);
    this->sawThickness = sawThickness;
    ICutOperationType::byIndex(typeTag).apply(*this);
}

double CutOperation::cutLength() const {
    const auto& type = ICutOperationType::byIndex(typeTag);
    // The cuts between the parts always count; the two separating cuts only
    // when they leave something.
    double length = (quantity - 1) * (type.isVertical() ? part->width : part->height);
    if (isPositiveLength(rtResult->width)) length += rtResult->height;
    if (isPositiveLength(lbResult->height)) length += lbResult->width;
    return length;
}

}  // namespace qz::cutting
