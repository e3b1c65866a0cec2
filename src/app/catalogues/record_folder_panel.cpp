#include "app/catalogues/record_folder_panel.h"

#include "tools/translation.h"

namespace qz::Tavrin {

std::wstring copyText(const std::wstring& text, const domains::StringDomain& format) {
    // The stored column is no wider than the format: a long name loses its end.
    return (tools::translate(L"[Копия] ") + text).substr(0, static_cast<std::size_t>(format.maxLength));
}

}  // namespace qz::Tavrin
