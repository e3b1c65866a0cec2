#pragma once
// Text put into an HTML page as it is written: markup characters become
// character references, so a message quoting markup or a path shows whole.
#include <string>

namespace qz::Tavrin {

std::wstring escapeHtml(const std::wstring& text);

}  // namespace qz::Tavrin
