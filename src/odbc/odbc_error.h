#pragma once
// The database exception and the one checker that every ODBC call goes through.
#include <sql.h>

#include <stdexcept>
#include <string>

namespace qz::odbc {

class Handle;

class odbc_error : public std::runtime_error {
public:
    // text: the finished narrow error text. Reads the diagnostic records of
    // handle at once; the handle is not kept.
    odbc_error(const Handle& handle, const std::string& text);

    SQLRETURN getReturnCode() const { return returnCode_; }
    SQLINTEGER getDiagnosticsNumber() const { return diagnosticsNumber_; }
    // The message texts of all diagnostic records, one per line.
    const std::wstring& getDiagnostics() const { return diagnostics_; }

private:
    SQLRETURN returnCode_ = 0;
    SQLINTEGER diagnosticsNumber_ = 0;
    std::wstring diagnostics_;
};

// SQL_SUCCESS and SQL_SUCCESS_WITH_INFO pass silently; any other result throws
// odbc_error with the translated message, its location and the diagnostics of handle.
void checkResult(SQLRETURN result, const Handle& handle, const wchar_t* message,
                 const char* file, int line);

// For use inside a destructor's catch block: logs the exception being handled
// (an odbc_error with its diagnostics) and swallows it.
void logDestructorException(const char* file, int line) noexcept;

}  // namespace qz::odbc

#define QZ_ODBC_CHECK(call, handle, message) \
    ::qz::odbc::checkResult((call), (handle), (message), __FILE__, __LINE__)
