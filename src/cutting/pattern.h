#pragma once
// A cutting pattern: a stock sheet format, its machine, the trim of the
// sheet's edges and the cut tree on the trimmed remainder.
#include <memory>
#include <vector>

#include "cutting/pattern_node.h"
#include "cutting/sheet_scheme.h"
#include "cutting/tool.h"

namespace qz::cutting {

class Pattern : public persistence::IdSupport {
public:
    Pattern() = default;
    // A pattern with an uncut tree on the trimmed stock sheet of the format.
    // std::invalid_argument when the format has no machine or trim;
    // not_applicable when the trim does not fit the sheet.
    explicit Pattern(const std::shared_ptr<SheetScheme>& sheetScheme);

    // Empty when the pattern has no trim (a stored pattern may lack it).
    std::shared_ptr<Sheet> trimmedSheet() const { return trimOperation ? trimOperation->result : nullptr; }
    PartBatches partBatches() const;
    std::vector<std::shared_ptr<Sheet>> leafSheets() const;

    // The measures throw incomplete_pattern when the pattern lacks a part
    // they need (a stored pattern may).
    double area() const;
    double partsArea() const;
    double wasteArea() const;
    double cutArea() const;
    double cutLength() const;
    double cutFactor() const;
    double qualityFactor() const;
    double freeQualityFactor() const;
    double wasteFactor() const;
    double minHeight() const;
    double minWidth() const;

    // A new pattern sharing format, sheet, machine and trim, with a clone of the tree.
    std::shared_ptr<Pattern> clone() const;
    // One step of local improvement of the subtree held by node: moves a
    // fuller strip in front of an emptier neighbour. True when it changed the tree.
    bool improveOnce(const std::shared_ptr<PatternNode>& node);

    std::shared_ptr<SheetScheme> sheetScheme;
    std::shared_ptr<Sheet> sheet;
    std::shared_ptr<Tool> tool;
    std::shared_ptr<TrimOperation> trimOperation;
    std::shared_ptr<PatternNode> rootNode;
};

// A pattern and how many stock sheets are cut by it.
class PatternBatch : public persistence::IdSupport {
public:
    PatternBatch() = default;
    // quantity must be at least 1.
    PatternBatch(std::shared_ptr<Pattern> pattern, std::int32_t quantity);

    std::shared_ptr<Pattern> pattern;
    std::int32_t quantity = 0;
};

}  // namespace qz::cutting
