#pragma once
// A database that cannot be opened, created or upgraded. Start-up shows the
// diagnostics in the box "Фатальная ошибка" and ends.
#include <stdexcept>
#include <string>

namespace qz::Tavrin {

// The title of the box that shows a fatal_database_error.
inline constexpr const wchar_t* fatalErrorTitle = L"Фатальная ошибка";

class fatal_database_error : public std::runtime_error {
public:
    // text: the located error text; diagnostics: what the box shows (the
    // driver's diagnostic records for a database error, else the text).
    fatal_database_error(const std::string& text, std::wstring diagnostics)
        : std::runtime_error(text), diagnostics_(std::move(diagnostics)) {}

    const std::wstring& getDiagnostics() const { return diagnostics_; }

private:
    std::wstring diagnostics_;
};

}  // namespace qz::Tavrin
