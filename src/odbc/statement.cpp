#include "odbc/statement.h"

#include <sqlext.h>

#include "odbc/connection.h"
#include "odbc/odbc_error.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"

namespace qz::odbc {

Statement::Statement(Connection& connection)
    : connection_(connection), handle_(SQL_HANDLE_STMT, connection.getHandle()) {}

Statement::~Statement() {
    if (!parametersBound_) return;
    try {
        unbindParameters();
    } catch (...) {
        logDestructorException(__FILE__, __LINE__);
    }
}

void Statement::setText(const std::wstring& text) {
    if (parametersBound_) unbindParameters();
    prepared_ = false;
    text_ = text;
}

void Statement::addParameter(const std::shared_ptr<IDataHolder>& holder) {
    const std::wstring& name = holder->getName();
    if (parameters_.count(name))
        QZ_THROW(std::logic_error, L"Параметр [%1%] уже существует", name);
    parameters_.emplace(name, holder);
    if (parametersBound_) unbindParameters();
}

const std::shared_ptr<IDataHolder>& Statement::getParameter(const std::wstring& name) const {
    const auto found = parameters_.find(name);
    if (found == parameters_.end())
        QZ_THROW(std::logic_error, L"Параметр [%1%] не найден", name);
    return found->second;
}

void Statement::unbindParameters() {
    QZ_ODBC_CHECK(SQLFreeStmt(handle_.get(), SQL_RESET_PARAMS), handle_,
                  L"Не могу отвязать параметр");
    parametersBound_ = false;
}

void Statement::bindParameters() {
    std::wstring working = text_;
    SQLUSMALLINT position = 1;
    // The search for the next marker starts after the "?" left by the previous
    // replacement, so that "?" never opens a marker twice.
    std::size_t searchFrom = 0;
    for (;;) {
        std::size_t leftmost = std::wstring::npos;
        const std::shared_ptr<IDataHolder>* chosen = nullptr;
        for (const auto& [name, holder] : parameters_) {
            const std::size_t at = working.find(L'?' + name + L'?', searchFrom);
            // Only a strictly smaller position wins: ties go to the first name.
            if (at < leftmost) {
                leftmost = at;
                chosen = &holder;
            }
        }
        if (!chosen) break;
        (*chosen)->bindParameter(*this, position++);
        working.erase(leftmost + 1, (*chosen)->getName().size() + 1);
        searchFrom = leftmost + 1;
    }
    boundText_ = working;
    parametersBound_ = true;
}

void Statement::prepare() {
    std::string text = tools::toNarrow(boundText_);
    QZ_ODBC_CHECK(SQLPrepare(handle_.get(), reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS),
                  handle_, L"Невозможно подготовить запрос");
    prepared_ = true;
}

void Statement::logBoundText() const {
    tools::Logger::instance().log(L"getBoundText() = " + boundText_);
}

void Statement::execute(bool direct) {
    if (!parametersBound_) bindParameters();
    SQLRETURN result;
    if (direct) {
        logBoundText();
        std::string text = tools::toNarrow(boundText_);
        result = SQLExecDirect(handle_.get(), reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
        if (result != SQL_NO_DATA)
            QZ_ODBC_CHECK(result, handle_, L"Невозможно выполнить запрос");
    } else {
        if (!prepared_) prepare();
        logBoundText();
        result = SQLExecute(handle_.get());
        if (result != SQL_NO_DATA)
            QZ_ODBC_CHECK(result, handle_, L"Невозможно выполнить подготовленный запрос");
    }
}

}  // namespace qz::odbc
