#pragma once
#include <memory>
#include <string>

#include "cutting/panel.h"

namespace qz::cutting {

class Tool;

// How sheets of a format are cut: on which machine.
class SheetCutPolicy : public persistence::IdSupport {
public:
    // A new policy on the same machine. It gets a key of its own: two live
    // policies with one key would let saving one overwrite the other's row.
    std::shared_ptr<SheetCutPolicy> clone() const;

    std::shared_ptr<Tool> tool;
};

// A stock sheet format (also the format of an offcut).
class SheetScheme : public PanelScheme {
public:
    // The whole stock sheet of the format; the same object while anybody holds it.
    std::shared_ptr<Sheet> sheet();

    // A changed value drops the cached sheet; an equal one changes nothing.
    void setWidth(double value);
    void setHeight(double value);
    void setRightEdge(bool value);
    void setBottomEdge(bool value);
    bool hasRightEdge() const { return rightEdge; }
    bool hasBottomEdge() const { return bottomEdge; }

    // A copy with key 0 and a copy of the cut policy on the same machine.
    std::shared_ptr<SheetScheme> clone() const;

    std::weak_ptr<SheetScheme> thisWP;
    std::wstring label;
    std::shared_ptr<SheetCutPolicy> cutPolicy;
    std::int32_t rubricId = 0;

private:
    friend class SheetSchemeClass;
    friend std::shared_ptr<SheetScheme> makeSheetScheme(std::shared_ptr<SheetCutPolicy>,
                                                        const std::wstring&, double, double);
    bool rightEdge = false;
    bool bottomEdge = false;
    std::weak_ptr<Sheet> cachedSheet;
};

std::shared_ptr<SheetScheme> makeSheetScheme(std::shared_ptr<SheetCutPolicy> cutPolicy,
                                             const std::wstring& label, double width,
                                             double height);

// A number of stock sheets of one format.
class SheetBatchScheme : public persistence::IdSupport {
public:
    SheetBatchScheme() = default;
    SheetBatchScheme(std::shared_ptr<SheetScheme> sheetScheme, std::int32_t quantity)
        : sheetScheme(std::move(sheetScheme)), quantity(quantity) {}

    std::shared_ptr<SheetBatchScheme> clone() const;

    std::shared_ptr<SheetScheme> sheetScheme;
    std::int32_t quantity = 0;
};

}  // namespace qz::cutting
