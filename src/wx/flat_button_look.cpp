/*
 * Computes a flat button's label and colours from the values passed in, keeping no state; fitLabel
 * repeats shortenLabel, measuring each result through the caller's function.
 */
#include "wx/flat_button_look.h"

#include <algorithm>

namespace qz::wx {

// Each step returns a shorter text, which is what ends the loop in fitLabel: "Settings",
// "Sett...", "Set...", "Se...", "Se..", "S.", then empty.
std::wstring shortenLabel(const std::wstring& label) {
    const std::size_t n = label.size();
    if (n < 3) return std::wstring();
    if (n <= 4) return label.substr(0, 1) + L".";
    if (n == 5) return label.substr(0, 2) + L"..";
    return label.substr(0, n - 4) + L"...";
}

std::wstring fitLabel(const std::wstring& label, int x, int clientWidth,
                      const std::function<int(const std::wstring&)>& textWidth) {
    std::wstring shown = label;
    while (!shown.empty() && clientWidth - 3 < textWidth(shown) + x) shown = shortenLabel(shown);
    return shown;
}

namespace {
// The fraction is dropped and the cap comes before the narrowing cast: 200 × 1.5 gives 255, not
// 300 wrapped to 44.
unsigned char scaled(unsigned char component, double factor) {
    return static_cast<unsigned char>(std::min(255, static_cast<int>(component * factor)));
}
}  // namespace

wxColour lightFrameColour(const wxColour& b) {
    return wxColour(scaled(b.Red(), 1.5), scaled(b.Green(), 1.5), scaled(b.Blue(), 1.5));
}

wxColour darkFrameColour(const wxColour& b) {
    return wxColour(b.Red() / 3, b.Green() / 3, b.Blue() / 3);
}

wxColour disabledTextColour(const wxColour& t, const wxColour& b) {
    return wxColour((t.Red() + b.Red()) / 2, (t.Green() + b.Green()) / 2, (t.Blue() + b.Blue()) / 2);
}

}  // namespace qz::wx
