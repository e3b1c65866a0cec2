#pragma once
// The process's locale for a scope, as the program takes on the desktop's
// at start: the C run-time, and the libraries that speak the locale's
// language (the PostgreSQL client library, GTK), follow it.
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace qz::testing {

class ScopedProcessLocale {
public:
    // LANGUAGE chooses the messages' language over the locale's (outside
    // the C locale): the one given, none by default. Set before the locale,
    // whose setting makes gettext forget what it translated.
    explicit ScopedProcessLocale(const char* name, const char* language = nullptr)
        : previous_(std::setlocale(LC_ALL, nullptr)) {
        if (const char* previousLanguage = std::getenv("LANGUAGE")) language_ = previousLanguage;
        if (language)
            ::setenv("LANGUAGE", language, 1);
        else
            ::unsetenv("LANGUAGE");
        set_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedProcessLocale() {
        if (language_)
            ::setenv("LANGUAGE", language_->c_str(), 1);
        else
            ::unsetenv("LANGUAGE");
        std::setlocale(LC_ALL, previous_.c_str());
    }
    ScopedProcessLocale(const ScopedProcessLocale&) = delete;
    ScopedProcessLocale& operator=(const ScopedProcessLocale&) = delete;

    // False when the locale is not installed (nothing changed then).
    bool set() const { return set_; }

private:
    std::string previous_;
    std::optional<std::string> language_;
    bool set_ = false;
};

}  // namespace qz::testing
