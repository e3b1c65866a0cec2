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
    explicit ScopedProcessLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        // LANGUAGE would choose the messages' language over the locale.
        if (const char* language = std::getenv("LANGUAGE")) language_ = language;
        ::unsetenv("LANGUAGE");
        set_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedProcessLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        if (language_) ::setenv("LANGUAGE", language_->c_str(), 1);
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
