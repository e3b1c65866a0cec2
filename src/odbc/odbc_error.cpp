#include "odbc/odbc_error.h"

#include <sqlext.h>

#include "odbc/handle.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"

namespace qz::odbc {
namespace {

std::wstring unreadableDiagnosticsText() {
    return tools::translate(L"Не могу получить диагностику") + L", " +
           tools::toWide(tools::locationText(__FILE__, __LINE__));
}

}  // namespace

odbc_error::odbc_error(const Handle& handle, const std::string& text)
    : std::runtime_error(text) {
    const SQLSMALLINT type = handle.getType();
    SQLHANDLE native = handle.get();
    SQLSMALLINT length = 0;

    SQLINTEGER number = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagField(type, native, 0, SQL_DIAG_NUMBER, &number,
                                       sizeof number, &length))) {
        diagnostics_ = unreadableDiagnosticsText();
        return;
    }
    diagnosticsNumber_ = number;

    SQLRETURN code = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagField(type, native, 0, SQL_DIAG_RETURNCODE, &code,
                                       sizeof code, &length))) {
        diagnostics_ = unreadableDiagnosticsText();
        return;
    }
    returnCode_ = code;

    for (SQLINTEGER record = 1; record <= diagnosticsNumber_; ++record) {
        SQLCHAR buffer[1024] = {};
        length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagField(type, native, static_cast<SQLSMALLINT>(record),
                                           SQL_DIAG_MESSAGE_TEXT, buffer, sizeof buffer,
                                           &length))) {
            diagnostics_ += unreadableDiagnosticsText();
            return;
        }
        buffer[sizeof buffer - 1] = 0;
        if (!diagnostics_.empty()) diagnostics_ += L'\n';
        diagnostics_ += tools::toWide(reinterpret_cast<const char*>(buffer));
    }
}

void checkResult(SQLRETURN result, const Handle& handle, const wchar_t* message,
                 const char* file, int line) {
    if (SQL_SUCCEEDED(result)) return;
    throw odbc_error(handle, tools::makeErrorText(tools::formatMessage(message), file, line));
}

void logDestructorException(const char* file, int line) noexcept {
    try {
        try {
            throw;
        } catch (const odbc_error& e) {
            tools::Logger::instance().log(
                tools::formatMessage(L"Исключение в деструкторе: %1%, диагностика %2%",
                                     tools::toWide(e.what()), e.getDiagnostics()) +
                L", " + tools::toWide(tools::locationText(file, line)));
        }
    } catch (...) {
        tools::logSwallowed(tools::toWide(tools::locationText(file, line)),
                            std::current_exception());
    }
}

}  // namespace qz::odbc
