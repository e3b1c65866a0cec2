#pragma once
// Error texts: a translated Russian template, its arguments, then the place
// in the source that raised it: "message, [file.cpp, 42, Dec 14 2026]".
#include <stdexcept>
#include <string>
#include <type_traits>

#include <boost/format.hpp>

#include "tools/text.h"
#include "tools/translation.h"

namespace qz::tools {

class assertion_failed : public std::runtime_error {
public:
    explicit assertion_failed(const std::string& text) : std::runtime_error(text) {}
};

// The part of a path after its last slash or backslash.
std::string baseFileName(const std::string& path);
// "[base name, line, build date]".
std::string locationText(const std::string& file, int line);
// message as UTF-8, the separator, then the location.
std::string makeErrorText(const std::wstring& message, const std::string& file, int line,
                          const std::string& separator = ", ");
// Throws assertion_failed "[condition] is false, location".
[[noreturn]] void failAssertion(const char* conditionText, const char* file, int line);
// Checks run in the inner loops of the serializers: a check that holds
// builds no text.
inline void checkAssertion(bool condition, const char* conditionText, const char* file, int line) {
    if (!condition) failAssertion(conditionText, file, line);
}

namespace detail {

boost::wformat startFormat(const std::wstring& translatedTemplate);
std::wstring finishFormat(const boost::wformat& format, const std::wstring& fallback);

template <class Arg>
void feed(boost::wformat& format, const Arg& arg) {
    if constexpr (std::is_convertible_v<const Arg&, std::string>) {
        format % toWide(std::string(arg));
    } else {
        format % arg;
    }
}

}  // namespace detail

// Translates the template, then fills %1%, %2%, ... with the arguments.
// Never throws on a mismatch of arguments and placeholders: an error text
// must not hide the error it reports.
template <class... Args>
std::wstring formatMessage(const std::wstring& messageTemplate, const Args&... args) {
    const std::wstring translated = translate(messageTemplate);
    try {
        boost::wformat format = detail::startFormat(translated);
        (detail::feed(format, args), ...);
        return detail::finishFormat(format, translated);
    } catch (const boost::io::format_error&) {
        return translated;
    }
}

}  // namespace qz::tools

// Throws Exception with the formatted, located text.
#define QZ_THROW(Exception, ...)                                                          \
    throw Exception(::qz::tools::makeErrorText(::qz::tools::formatMessage(__VA_ARGS__), \
                                               __FILE__, __LINE__))

#define QZ_ASSERT(condition) \
    ::qz::tools::checkAssertion(static_cast<bool>(condition), #condition, __FILE__, __LINE__)
