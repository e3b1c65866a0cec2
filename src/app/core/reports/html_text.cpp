/*
 * Replaces the five characters with a meaning in HTML in one pass over the input, so the
 * ampersands of the references it adds are not escaped again; text escaped twice would show its
 * references.
 */
#include "app/core/reports/html_text.h"

namespace qz::Tavrin {

std::wstring escapeHtml(const std::wstring& text) {
    std::wstring escaped;
    escaped.reserve(text.size());
    for (const wchar_t c : text) {
        switch (c) {
            case L'&': escaped += L"&amp;"; break;
            case L'<': escaped += L"&lt;"; break;
            case L'>': escaped += L"&gt;"; break;
            case L'"': escaped += L"&quot;"; break;
            case L'\'': escaped += L"&#39;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace qz::Tavrin
