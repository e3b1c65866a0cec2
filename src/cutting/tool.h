#pragma once
// Cutting machines: kerf, limits, the cut types they allow and their trim.
#include <memory>
#include <string>
#include <vector>

#include "cutting/operation.h"

namespace qz::cutting {

class Tool;
class Part;

// A cut type that a machine allows, and the fit questions asked before cutting.
class CutOperationScheme : public persistence::IdSupport {
public:
    CutOperationScheme() = default;
    CutOperationScheme(const std::shared_ptr<Tool>& tool, std::int32_t typeTag)
        : tool(tool), typeTag(typeTag) {}

    // A cut of count parts on sheet with the machine's kerf; not_applicable when it does not fit.
    std::shared_ptr<CutOperation> createOperation(const std::shared_ptr<Sheet>& sheet,
                                                  const std::shared_ptr<Part>& part,
                                                  std::int32_t count) const;
    // The most parts the sheet's length along the block holds with kerf k.
    static std::int32_t maxFitCount(std::int32_t typeTag, const Sheet& sheet, const Part& part,
                                    double k);
    // Whether n parts may be cut in one operation of this type on this machine.
    bool isFeasible(const Sheet& sheet, const Part& part, std::int32_t n) const;
    // The count to start from: the most that fit, or one less, else 0.
    std::int32_t fitCount(const Sheet& sheet, const Part& part) const;

    std::weak_ptr<Tool> tool;
    std::int32_t typeTag = 0;

private:
    std::shared_ptr<Tool> machine() const;
};

// How a machine trims the edges of a sheet before cutting.
class TrimOperationScheme : public persistence::IdSupport {
public:
    TrimOperationScheme() = default;
    explicit TrimOperationScheme(const std::shared_ptr<Tool>& tool) : tool(tool) {}

    // The trim of sheet, applied at once; not_applicable when the trims exceed it.
    std::shared_ptr<class TrimOperation> createOperation(const std::shared_ptr<Sheet>& sheet) const;

    // The machine editor binds its trim fields to these.
    double getLeftEdgeWidth() const { return leftEdgeWidth; }
    void setLeftEdgeWidth(double value) { leftEdgeWidth = value; }
    double getTopEdgeWidth() const { return topEdgeWidth; }
    void setTopEdgeWidth(double value) { topEdgeWidth = value; }
    double getRightEdgeWidth() const { return rightEdgeWidth; }
    void setRightEdgeWidth(double value) { rightEdgeWidth = value; }
    double getBottomEdgeWidth() const { return bottomEdgeWidth; }
    void setBottomEdgeWidth(double value) { bottomEdgeWidth = value; }

    std::weak_ptr<Tool> tool;
    double leftEdgeWidth = 0;
    double topEdgeWidth = 0;
    double rightEdgeWidth = 0;
    double bottomEdgeWidth = 0;
};

// The trim of one stock sheet; its result is where the cut tree grows.
class TrimOperation : public IOperation {
public:
    TrimOperation() = default;
    TrimOperation(std::shared_ptr<Sheet> sheet, double sawThickness, double left, double top,
                  double right, double bottom);

    double cutLength() const override;
    bool trimsLeft() const;
    bool trimsTop() const;
    bool trimsRight() const;
    bool trimsBottom() const;

    double leftEdgeWidth = 0;
    double topEdgeWidth = 0;
    double rightEdgeWidth = 0;
    double bottomEdgeWidth = 0;
    std::shared_ptr<Sheet> result;
};

class Tool : public persistence::IdSupport {
public:
    // A machine with the usual values: kerf 5 mm, narrowest strip 15 mm, two
    // stages, cuts up to 5 m, no trim, every cut type.
    static std::shared_ptr<Tool> create();
    // A copy with key 0, its own schemes and the same cut types.
    std::shared_ptr<Tool> clone() const;

    void enableHsOperation(bool flag) { enable(hsOperation, HSCode, flag); }
    void enableVsOperation(bool flag) { enable(vsOperation, VSCode, flag); }
    void enableChsOperation(bool flag) { enable(chsOperation, CHSCode, flag); }
    void enableCvsOperation(bool flag) { enable(cvsOperation, CVSCode, flag); }
    bool hasHsOperation() const { return hsOperation != nullptr; }
    bool hasVsOperation() const { return vsOperation != nullptr; }
    bool hasChsOperation() const { return chsOperation != nullptr; }
    bool hasCvsOperation() const { return cvsOperation != nullptr; }
    // The present cut schemes in the order HS, VS, CHS, CVS.
    std::vector<std::shared_ptr<CutOperationScheme>> operationSchemes() const;
    // The scheme of a cut type code; empty when the machine lacks it.
    std::shared_ptr<CutOperationScheme> operationScheme(std::int32_t typeTag) const;
    // It has its trim scheme, and every scheme it holds refers back to it
    // (a cut scheme with the code of its slot), as the model makes them; a
    // stored machine can lack it.
    bool hasOwnSchemes() const;

    const std::wstring& getName() const { return name; }
    void setName(const std::wstring& value) { name = value; }
    double getSawThickness() const { return sawThickness; }
    void setSawThickness(double value) { sawThickness = value; }
    double getMinCutWidth() const { return minCutWidth; }
    void setMinCutWidth(double value) { minCutWidth = value; }
    std::int32_t getMaxCutLevel() const { return maxCutLevel; }
    void setMaxCutLevel(std::int32_t value) { maxCutLevel = value; }
    double getMaxCutLength() const { return maxCutLength; }
    void setMaxCutLength(double value) { maxCutLength = value; }

    std::weak_ptr<Tool> thisWP;
    std::wstring name;
    double sawThickness = 0;
    double minCutWidth = 0;
    std::int32_t maxCutLevel = 0;
    double maxCutLength = 0;  // within the tolerance of 0: no limit
    std::shared_ptr<TrimOperationScheme> trimOperation;
    std::shared_ptr<CutOperationScheme> hsOperation;
    std::shared_ptr<CutOperationScheme> vsOperation;
    std::shared_ptr<CutOperationScheme> chsOperation;
    std::shared_ptr<CutOperationScheme> cvsOperation;

private:
    enum : std::int32_t { HSCode = 0, VSCode = 1, CHSCode = 2, CVSCode = 3 };
    void enable(std::shared_ptr<CutOperationScheme>& scheme, std::int32_t typeTag, bool flag);
};

}  // namespace qz::cutting
