#pragma once
// A text measurer of fixed widths for the label tests: every character of
// the labels font is 10 pixels wide and 12 high, of the dimensions font 8 by 10.
#include "app/ui/pattern_view/label_layout.h"

namespace qz::Tavrin::testing {

class FixedMeasurer : public ITextMeasurer {
public:
    wxSize measure(const std::wstring& text, LabelFont font) override {
        const int n = static_cast<int>(text.size());
        return font == LabelFont::labels ? wxSize(10 * n, 12) : wxSize(8 * n, 10);
    }
};

// A label of one-run rows in the labels font.
inline Label labelOf(std::initializer_list<const wchar_t*> rows) {
    FixedMeasurer measurer;
    Label label;
    for (const wchar_t* text : rows) label.push_back({makeLabelLine(measurer, text, LabelFont::labels)});
    return label;
}

// Each row's runs joined, rows separated by "|".
inline std::wstring textOf(const Label& label) {
    std::wstring text;
    for (const auto& row : label) {
        if (!text.empty()) text += L"|";
        for (const auto& line : row) text += line.text;
    }
    return text;
}

}  // namespace qz::Tavrin::testing
