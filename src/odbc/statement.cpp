/*
 * Turns a text with ?name? markers into an ODBC statement and runs it. execute replaces the
 * markers by bare "?" and binds their holders, prepares the result unless it runs directly, and
 * executes it. The flags parametersBound_ and prepared_ let a repeated run skip the steps already
 * done; setText clears both.
 */
#include "odbc/statement.h"

#include <sqlext.h>

#include <algorithm>

#include "odbc/connection.h"
#include "odbc/odbc_error.h"
#include "tools/errors.h"
#include "tools/logger.h"
#include "tools/text.h"

namespace qz::odbc {

Statement::Statement(Connection& connection)
    : connection_(connection),
      handle_(SQL_HANDLE_STMT, connection.getHandle()),
      counted_(connection.statementCounter()),
      disconnections_(connection.disconnectionCounter()),
      session_(*disconnections_) {
    // Counted last, once the handle exists: had its allocation thrown, no destructor would run to
    // take the count back.
    ++*counted_;
}

Statement::~Statement() {
    --*counted_;
    if (outlivedItsConnection()) {
        // Disconnecting has already freed the statement's handle, so the driver must not be called
        // with it again.
        handle_.forget();
        return;
    }
    if (!parametersBound_) return;
    try {
        unbindParameters();
    } catch (...) {
        logDestructorException(__FILE__, __LINE__);
    }
}

void Statement::setText(const std::wstring& text) {
    // Positions belong to the old text. If unbinding throws, that text is still in place.
    if (parametersBound_) unbindParameters();
    prepared_ = false;
    text_ = text;
}

void Statement::addParameter(const std::shared_ptr<IDataHolder>& holder) {
    const std::wstring& name = holder->getName();
    // A "?" inside a name would end its marker too early.
    if (name.find(L'?') != std::wstring::npos)
        QZ_THROW(std::logic_error, L"Недопустимое имя параметра [%1%]", name);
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
    // One pass over the text: a marker is "?" + a registered name + "?", and
    // names hold no "?" (addParameter refuses them), so the name of a marker
    // starting at a "?" runs to the next "?". A statement of many rows has
    // thousands of markers: the text is read once, not once per marker.
    std::wstring working;
    working.reserve(text_.size());
    SQLUSMALLINT position = 1;
    std::size_t at = 0;
    while (at < text_.size()) {
        const std::size_t open = text_.find(L'?', at);
        if (open == std::wstring::npos) break;
        // The opening "?" is copied and becomes the ODBC marker: "a = ?id? AND b = ?n?" turns into
        // "a = ? AND b = ?", with id at position 1 and n at 2. A name used twice is bound at both
        // positions.
        working.append(text_, at, open + 1 - at);
        at = open + 1;
        const std::size_t close = text_.find(L'?', at);
        if (close == std::wstring::npos) break;
        const auto found = parameters_.find(text_.substr(at, close - at));
        // The text after this "?" is read again, so the next "?" can still open a marker: in "x ?
        // y = ?id?" the id is found.
        if (found == parameters_.end()) continue;
        // The "?" left behind never opens another marker.
        found->second->bindParameter(*this, position++);
        at = close + 1;
    }
    working.append(text_, std::min(at, text_.size()), std::wstring::npos);
    boundText_ = working;
    parametersBound_ = true;
}

// Works on boundText_, so bindParameters has to run first.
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
    connection_.noteStatementRun(boundText_);
    SQLRETURN result;
    if (direct) {
        logBoundText();
        std::string text = tools::toNarrow(boundText_);
        result = SQLExecDirect(handle_.get(), reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
        // ODBC gives SQL_NO_DATA for an update or delete that touched no row, which is no failure
        // here.
        if (result != SQL_NO_DATA)
            QZ_ODBC_CHECK(result, handle_, L"Невозможно выполнить запрос");
    } else {
        if (!prepared_) prepare();
        // Logged before the run, so that the log also holds the text of a statement that fails.
        logBoundText();
        result = SQLExecute(handle_.get());
        if (result != SQL_NO_DATA)
            QZ_ODBC_CHECK(result, handle_, L"Невозможно выполнить подготовленный запрос");
    }
}

// Tells of the last execution; for a select the number depends on the driver and may be -1.
std::int64_t Statement::getChangedRowCount() const {
    SQLLEN count = 0;
    QZ_ODBC_CHECK(SQLRowCount(handle_.get(), &count), handle_, L"Невозможно получить число измененных строк");
    return count;
}

}  // namespace qz::odbc
