/*
 * Builds labels from the texts of parts, sheets and candidate counts, each text measured as it is
 * added. Rows appear in the order in which they are tested here, and nothing is fitted to a box
 * yet. When the settings and empty texts leave nothing to show, the label has no rows.
 */
#include "app/ui/pattern_view/element_labels.h"

#include <boost/format.hpp>

#include "cutting/tolerance.h"
#include "domains/unit_formats.h"

namespace qz::Tavrin {
namespace {

std::wstring length(double metres) { return domains::LinearUnits::instance().length.toString(metres); }

void addRow(Label& label, ITextMeasurer& measurer, const std::wstring& text, LabelFont font) {
    // Each text starts as a row of one run; joining rows is left to mergeNarrowestLines.
    label.push_back({makeLabelLine(measurer, text, font)});
}

}  // namespace

Label partLabel(const cutting::Part& part, const LabelContent& content, ITextMeasurer& measurer) {
    Label label;
    const std::wstring name = part.getName();
    if (content.showPartName && !name.empty()) addRow(label, measurer, name, LabelFont::labels);
    const std::wstring code = part.getLabel();
    if (content.showPartLabel && !code.empty()) addRow(label, measurer, code, LabelFont::labels);
    if (content.showPartDimensions) {
        // The third argument is fed even for an unturned part, because boost::format throws when
        // an argument is missing.
        const std::wstring text = (boost::wformat(L"[%1%x%2%%3%]") % length(part.width) %
                                   length(part.height) % (part.rotated ? L"*" : L""))
                                      .str();
        addRow(label, measurer, text, LabelFont::dimensions);
    }
    return label;
}

Label sheetLabel(const cutting::Sheet& sheet, const LabelContent& content, ITextMeasurer& measurer) {
    Label label;
    // The label text has no switch in the settings; only an empty one is left out.
    if (!sheet.label.empty()) addRow(label, measurer, sheet.label, LabelFont::labels);
    if (content.showSheetDimensions) {
        const std::wstring text =
            (boost::wformat(L"[%1%x%2%]") % length(sheet.width) % length(sheet.height)).str();
        addRow(label, measurer, text, LabelFont::dimensions);
    }
    return label;
}

Label candidateLabel(int count, ITextMeasurer& measurer) {
    Label label;
    addRow(label, measurer, (boost::wformat(L"[x%1%]") % count).str(), LabelFont::labels);
    return label;
}

// Both sides must reach the limit: a strip of 2 m by 0.05 m stays unlabelled however long it is.
bool isLabelledRemnant(const cutting::Sheet& sheet) {
    // Within the length tolerance, so a remnant of exactly 100 mm that cuts
    // left a hair short still counts.
    return !cutting::exceeds(0.1, sheet.width) && !cutting::exceeds(0.1, sheet.height);
}

}  // namespace qz::Tavrin
