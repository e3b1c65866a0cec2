/*
 * Fits pasted text into a length-limited box: the paste handler reads the clipboard, fittingPaste
 * works out what there is room for, and the result is written only if it differs from the
 * clipboard text.
 */
#include "dpm/length_limited_text.h"

#include <algorithm>
#include <optional>

#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include "wx/one_line_paste.h"

namespace qz::dpm {
namespace {

std::optional<std::wstring> clipboardText() {
    // Holds the clipboard open until return; if it cannot be opened, the result is nullopt, not an
    // empty string.
    wxClipboardLocker locker;
    if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return std::nullopt;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return std::nullopt;
    return data.GetText().ToStdWstring();
}

}  // namespace

std::wstring cutToLength(const std::wstring& text, std::size_t maxLength) {
    if (maxLength == 0 || text.size() <= maxLength) return text;
    return text.substr(0, maxLength);
}

std::wstring fittingPaste(const std::wstring& pasted, std::size_t held, std::size_t selected,
                          std::size_t maxLength) {
    const std::wstring line = wx::firstLine(pasted);
    if (maxLength == 0) return line;
    // With 8 held, 3 selected and a limit of 10, 5 stay and 5 more fit. Both min calls keep the
    // unsigned subtractions from wrapping, for instance when the box already holds more than the
    // limit.
    const std::size_t kept = held - std::min(selected, held);
    return line.substr(0, maxLength - std::min(kept, maxLength));
}

void pasteWhatFits(wxTextCtrl* text, std::size_t maxLength) {
    wx::takeFirstLineOfPastes(text);
    if (maxLength == 0) return;
    text->Bind(wxEVT_TEXT_PASTE, [text, maxLength](wxClipboardTextEvent& event) {
        const std::optional<std::wstring> pasted = clipboardText();
        if (!pasted) {
            event.Skip();  // nothing this box can read: the toolkit's own paste
            return;
        }
        long from = 0;
        long to = 0;
        text->GetSelection(&from, &to);
        const std::wstring fits =
            fittingPaste(*pasted, text->GetValue().length(), static_cast<std::size_t>(to - from), maxLength);
        // Compared with the whole clipboard text, so a short text of several lines is also written
        // by hand.
        if (fits == *pasted) {
            event.Skip();  // one line that fits: the toolkit pastes as always
            return;
        }
        text->WriteText(fits);  // replaces the selection, as a paste does
    });
}

void limitTextLength(wxTextCtrl* text, std::size_t maxLength) {
    // Zero means no limit to SetMaxLength too, so it needs no special case.
    text->SetMaxLength(static_cast<unsigned long>(maxLength));
    pasteWhatFits(text, maxLength);
}

}  // namespace qz::dpm
