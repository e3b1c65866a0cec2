#include "tools/translation.h"

namespace qz::tools {

Locale& Locale::instance() {
    static Locale locale;  // created once, even when two threads ask first
    return locale;
}

std::wstring Locale::translate(const std::wstring& text) const {
    const auto entry = dictionary.find(text);
    if (entry == dictionary.end() || entry->second.empty()) return text;
    return entry->second;
}

std::wstring translate(const std::wstring& text) {
    return Locale::instance().translate(text);
}

}  // namespace qz::tools
