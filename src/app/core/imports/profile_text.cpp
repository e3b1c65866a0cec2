/*
 * Parses INI text once, in the constructor, so that each later look-up is two map searches.
 * Sections are stored in file order, and an index by name leads to the first of each name. Names
 * are upper-cased both when stored and when asked for, which is what makes the match ignore case.
 */
#include "app/core/imports/profile_text.h"

#include "app/core/imports/imported_text.h"
#include "tools/text.h"

namespace qz::Tavrin {
namespace {

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f';
}

std::wstring trimmed(const std::wstring& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The length check keeps a lone quote from counting as both ends. Blanks inside the quotes
// survive, since trimming comes before this.
std::wstring unquoted(const std::wstring& text) {
    if (text.size() >= 2 && (text.front() == L'"' || text.front() == L'\'') &&
        text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

ProfileText::ProfileText(const std::wstring& text) {
    Section* current = nullptr;  // lines before the first section belong to none
    for (const std::wstring& rawLine : splitLines(text)) {
        const std::wstring line = trimmed(rawLine);
        if (!line.empty() && line.front() == L'[') {
            // The last bracket closes the name, so "[a]b] c" opens "A]B". With no closing bracket
            // the line is read as a key line.
            const std::size_t close = line.rfind(L']');
            if (close != std::wstring::npos && close > 0) {
                const std::wstring name = tools::toUpper(trimmed(line.substr(1, close - 1)));
                // A repeated section gets its own entry that the index never reaches, so its keys
                // do not mix with the first one's.
                sections_.emplace_back();
                current = &sections_.back();  // valid until the next section is added
                sectionIndex_.emplace(name, sections_.size() - 1);  // the first one stays
                continue;
            }
        }
        if (!current) continue;
        const std::size_t equals = line.find(L'=');
        const std::wstring key = tools::toUpper(trimmed(line.substr(0, equals)));
        if (key.empty()) continue;
        std::wstring value = equals == std::wstring::npos
                                 ? std::wstring()
                                 : unquoted(trimmed(line.substr(equals + 1)));
        if (value.size() > maximumValueLength) value.resize(maximumValueLength);
        // An empty first value still takes the key: after "W=" a later "W=5" is ignored and
        // value() finds nothing.
        current->emplace(key, std::move(value));  // the first line of a key stays
    }
}

std::optional<std::wstring> ProfileText::value(const std::wstring& section,
                                               const std::wstring& key) const {
    const auto found = sectionIndex_.find(tools::toUpper(section));
    if (found == sectionIndex_.end()) return std::nullopt;
    const Section& entries = sections_[found->second];
    const auto entry = entries.find(tools::toUpper(key));
    if (entry == entries.end() || entry->second.empty()) return std::nullopt;
    return entry->second;
}

}  // namespace qz::Tavrin
