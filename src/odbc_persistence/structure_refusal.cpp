/*
 * Sorts database refusals by SQLSTATE and writes each as one log entry, either as advice to the
 * user or in the driver's words.
 */
#include "odbc_persistence/structure_refusal.h"

#include <algorithm>

#include "tools/logger.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::odbc_persistence {

bool isRefusedForWantOfRight(const odbc::odbc_error& error) {
    const auto& states = error.getStates();
    // An error can carry several states, and 42501 counts at any position among them.
    return std::find(states.begin(), states.end(), "42501") != states.end();
}

void logDatabaseError(const odbc::odbc_error& error) {
    std::wstring line = tools::toWide(error.what()) + L", " + error.getDiagnostics();
    // Each break becomes one space, so "\r\n" leaves two.
    for (wchar_t& c : line)
        if (c == L'\n' || c == L'\r') c = L' ';
    tools::Logger::instance().log(line);
}

void logStructureRefusal(const odbc::odbc_error& error, const std::wstring& notDone) {
    if (!isRefusedForWantOfRight(error)) return logDatabaseError(error);
    tools::Logger::instance().log(notDone + L" " +
                                  tools::translate(L"Запустите программу один раз от имени владельца таблиц."));
}

}  // namespace qz::odbc_persistence
