/*
 * Decides from the text of the first argument alone whether it names a ".tv" file, and returns
 * that path unchanged; the disk is not consulted.
 */
#include "app/core/shell/command_line.h"

#include "tools/text.h"

namespace qz::Tavrin {

std::optional<std::wstring> previousVersionTaskFile(const std::vector<std::wstring>& arguments) {
    if (arguments.empty()) return std::nullopt;
    const std::wstring& path = arguments.front();
    const auto slash = path.find_last_of(L"/\\");
    const std::wstring fileName = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const auto dot = fileName.rfind(L'.');
    if (dot == std::wstring::npos) return std::nullopt;
    const std::wstring stem = fileName.substr(0, dot);
    const bool hasFolder = slash != std::wstring::npos;
    // A bare ".tv" is refused, but "a/.tv" passes because its folder counts as a name.
    if (stem.empty() && !hasFolder) return std::nullopt;
    if (tools::toUpper(fileName.substr(dot + 1)) != L"TV") return std::nullopt;
    return path;
}

}  // namespace qz::Tavrin
