#pragma once
// What the labels of a pattern's parts, remnants and candidate places say,
// as the view settings choose.
#include "app/ui/pattern_view/label_layout.h"
#include "cutting/panel.h"

namespace qz::Tavrin {

struct LabelContent {
    bool showPartName = false;
    bool showPartLabel = false;
    bool showPartDimensions = true;
    bool showSheetDimensions = true;
};

// Name, code and "[WxH]" ("*" after it for a turned part), each a row when shown.
Label partLabel(const cutting::Part& part, const LabelContent& content, ITextMeasurer& measurer);
// The sheet's label and "[WxH]".
Label sheetLabel(const cutting::Sheet& sheet, const LabelContent& content, ITextMeasurer& measurer);
// "[xN]": a candidate place for a block of count parts.
Label candidateLabel(int count, ITextMeasurer& measurer);

// Remnants under 0.1 m either way carry no label, on screen or on paper.
bool isLabelledRemnant(const cutting::Sheet& sheet);

}  // namespace qz::Tavrin
