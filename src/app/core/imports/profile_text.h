#pragma once
// An INI text read as the Windows profile functions read it: "[section]"
// lines, then "key=value" lines; sections and keys matched without regard
// to case, the first of a name winning; values trimmed, one pair of
// enclosing quotes removed, cut to 999 characters; an empty value counts
// as absent.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qz::Tavrin {

class ProfileText {
public:
    explicit ProfileText(const std::wstring& text);

    std::optional<std::wstring> value(const std::wstring& section, const std::wstring& key) const;

    static constexpr std::size_t maximumValueLength = 999;

private:
    // Keys upper-cased, each with the value of its first line.
    using Section = std::map<std::wstring, std::wstring>;

    std::vector<Section> sections_;
    // Upper-cased section name: the first section of that name.
    std::map<std::wstring, std::size_t> sectionIndex_;
};

}  // namespace qz::Tavrin
