#pragma once
// The cutting task of one material of an order: the order's parts of that
// material and the pattern batches computed or edited for them. Part and
// sheet schemes are matched by identity.
#include <memory>
#include <vector>

#include "cutting/pattern.h"
#include "pvn/order.h"

namespace qz::pvn {

class OrderTask : public cutting::Task {
public:
    // Per part scheme: the pieces still to place (positive) or placed beyond
    // the demand (negative). The task's parts first, in their order, zero
    // counts only with includeZero; then the schemes that only the patterns
    // place.
    std::vector<cutting::PartBatchScheme> partsBalance(bool includeZero) const;
    std::vector<cutting::PartBatchScheme> partsBalanceWithZero() const { return partsBalance(true); }
    // A new task of the pieces still to place.
    std::shared_ptr<cutting::Task> makeCuttingTask() const;
    // The sheets the patterns use, one batch per sheet scheme.
    SheetBatches usedSheets() const;

    // Totals of the patterns; lengths in metres, areas in square metres.
    std::int32_t totalPatternsQuantity() const;
    std::int32_t totalSheetQuantity() const;
    double totalPatternsArea() const;
    double totalTrimCutArea() const;
    double totalPartsArea() const;
    double totalPatternPartsArea() const;
    double totalOffcutsArea() const;
    double totalQuality() const;
    double totalFreeQuality() const;
    // The two figures without the last batch; 0 with fewer than two batches.
    double totalTrueQuality() const;
    double totalTrueFreeQuality() const;
    double totalCutLength() const;

    // Whether a leftover sheet of the patterns is kept as an offcut, by the
    // material's offcut mode and the settings "OffcutOptions".
    bool offcutAllowed(const cutting::Sheet& leaf) const;
    // The offcuts the patterns leave; labels the kept leaves ("ДО-n") and
    // clears the labels of the others.
    SheetBatches makeOffcuts() const;

    std::shared_ptr<Material> material;
    std::vector<cutting::PatternBatch> patterns;
};

}  // namespace qz::pvn
