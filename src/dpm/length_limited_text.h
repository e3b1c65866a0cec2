#pragma once
// Text boxes that hold at most a number of characters. The toolkit refuses a
// longer value or paste whole and leaves the box as it was (or empty, when
// the value replaced what it held), so a value shown in such a box and a
// text pasted into it are cut to fit first. Such a box holds one line: a
// paste takes the first line of its text (wx/one_line_paste.h).
#include <cstddef>
#include <string>

class wxTextCtrl;

namespace qz::dpm {

// The first maxLength characters of text; all of it when maxLength is 0 (no limit).
std::wstring cutToLength(const std::wstring& text, std::size_t maxLength);

// What a paste inserts into a box of maxLength characters (0: no limit) that
// holds `held`, `selected` of which the paste replaces: the start of the
// pasted text's first line that fits.
std::wstring fittingPaste(const std::wstring& pasted, std::size_t held, std::size_t selected,
                          std::size_t maxLength);

// Makes a paste into the box take the first line of the pasted text, and
// one from the clipboard (Ctrl+V, its menu, Paste()) insert the start of a
// longer line that fits, instead of nothing.
void pasteWhatFits(wxTextCtrl* text, std::size_t maxLength);

// The box takes no more than maxLength characters (0: no limit), typed or
// pasted: typing stops there and a longer paste inserts its start.
void limitTextLength(wxTextCtrl* text, std::size_t maxLength);

}  // namespace qz::dpm
