#pragma once
// What a flat button draws, apart from any window: the label shortened to
// fit and the colours of its frame.
#include <wx/colour.h>

#include <functional>
#include <string>

namespace qz::wx {

// One shortening step: below 3 characters nothing; 3 or 4: the first
// character and "."; 5: two characters and ".."; 6 or more: all but the last
// four and "...".
std::wstring shortenLabel(const std::wstring& label);

// Shortens the label step by step until x + its width fits in the client
// width less 3, or it is empty.
std::wstring fitLabel(const std::wstring& label, int x, int clientWidth,
                      const std::function<int(const std::wstring&)>& textWidth);

// The frame: light lines (background × 1.5, at most 255) and dark lines
// (background ÷ 3).
wxColour lightFrameColour(const wxColour& background);
wxColour darkFrameColour(const wxColour& background);
// The label of a disabled button: the average of text and background.
wxColour disabledTextColour(const wxColour& text, const wxColour& background);

}  // namespace qz::wx
