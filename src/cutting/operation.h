#pragma once
#include <memory>

#include "cutting/panel.h"

namespace qz::cutting {

// An operation on a sheet: a cut or a trim.
class IOperation : public persistence::IdSupport {
public:
    // Total length of the saw cuts it makes, metres.
    virtual double cutLength() const = 0;

    double sawThickness = 0;
    std::shared_ptr<Sheet> sheet;
};

// n equal parts in the top-left corner of a sheet, by one of the four cut types.
class CutOperation : public IOperation {
public:
    CutOperation() = default;
    // Computes both pieces at once; not_applicable when the block does not fit.
    CutOperation(std::shared_ptr<Sheet> sheet, std::int32_t typeTag, std::shared_ptr<Part> part,
                 std::int32_t quantity, double sawThickness);

    double cutLength() const override;

    std::int32_t typeTag = 0;
    std::shared_ptr<Sheet> lbResult;  // the piece below the block
    std::shared_ptr<Sheet> rtResult;  // the piece to the right of the block
    std::shared_ptr<Part> part;
    std::int32_t quantity = 0;
};

}  // namespace qz::cutting
