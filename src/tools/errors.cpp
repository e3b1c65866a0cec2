/*
 * Builds the narrow text of errors from a message, a separator and the source location with the
 * build date. The two format helpers bracket the feeding of arguments in formatMessage and prefer
 * an imperfect message to an exception.
 */
#include "tools/errors.h"

#include <locale>

namespace qz::tools {
namespace {

// The compiler's form: "Mmm dd yyyy", the day padded with a blank.
constexpr const char* buildDate = __DATE__;

}  // namespace

std::string baseFileName(const std::string& path) {
    std::size_t start = 0;
    // Both separators count whatever the platform: for "a/b\c.cpp" start moves to 2, then 4,
    // leaving "c.cpp". A path ending in a separator gives an empty name.
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == '/' || path[i] == '\\') start = i + 1;
    return path.substr(start);
}

std::string locationText(const std::string& file, int line) {
    return "[" + baseFileName(file) + ", " + std::to_string(line) + ", " + buildDate + "]";
}

std::string makeErrorText(const std::wstring& message, const std::string& file, int line,
                          const std::string& separator) {
    return toNarrow(message) + separator + locationText(file, line);
}

void failAssertion(const char* conditionText, const char* file, int line) {
    throw assertion_failed("[" + std::string(conditionText) + "] is false, " + locationText(file, line));
}

namespace detail {

boost::wformat startFormat(const std::wstring& translatedTemplate) {
    // Numbers in the classic form, whatever locale the user interface set.
    boost::wformat format(static_cast<const wchar_t*>(nullptr), std::locale::classic());
    // Must come before parse: with no error bits set, neither a malformed template nor a wrong
    // number of arguments raises format_error.
    format.exceptions(boost::io::no_error_bits);
    format.parse(translatedTemplate);
    return format;
}

std::wstring finishFormat(const boost::wformat& format, const std::wstring& fallback) {
    try {
        return format.str();
    } catch (const boost::io::format_error&) {
        return fallback;
    }
}

}  // namespace detail
}  // namespace qz::tools
