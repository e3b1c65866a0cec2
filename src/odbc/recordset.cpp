/*
 * Reads and writes the rows of one table through four statements, with the column holders as the
 * meeting point. A read closes the old cursor, sets the text if it changed, executes and then
 * binds the result columns to the holders by name, so that fetch finds its targets in place. A
 * write builds its text from the holders' present state and runs it. The reading paths share
 * columnsBound_: a changed text or an added column clears it, and the next select or executeQuery
 * binds anew.
 */
#include "odbc/recordset.h"

#include <sqlext.h>

#include <cfloat>
#include <climits>

#include "odbc/connection.h"
#include "odbc/odbc_error.h"
#include "tools/errors.h"
#include "tools/text.h"

namespace qz::odbc {

Recordset::Recordset(const std::wstring& tableName, Connection& connection)
    : selectStatement(connection),
      insertStatement(connection),
      updateStatement(connection),
      deleteStatement(connection),
      connection_(connection),
      tableName_(tableName) {
    const Handle& handle = selectStatement.getHandle();
    // The driver keeps this address and writes the row's status there on a fetch, so the object
    // must stay where it is while the handle lives.
    QZ_ODBC_CHECK(SQLSetStmtAttr(handle.get(), SQL_ATTR_ROW_STATUS_PTR, &rowStatus_, 0), handle,
                  L"Не могу установить атрибут статуса строки");
    setCursorType(SQL_CURSOR_STATIC);
}

Recordset::~Recordset() {
    // The connection closed since: the handles went with it.
    if (selectStatement.outlivedItsConnection()) return;
    // Both calls can throw, and an exception that left a destructor would end the program. They
    // run before the members are destroyed, while the holders bound to the handle are still alive.
    try {
        if (columnsBound_) unbindColumns();
        closeCursor();
    } catch (...) {
        logDestructorException(__FILE__, __LINE__);
    }
}

// Two names that differ only in case are one column here: "Id" after "ID" gives the key "ID" again
// and is refused. An exact repeat is refused earlier, by addParameter.
void Recordset::addColumn(const std::shared_ptr<Column>& column) {
    addParameter(column->holder);
    const std::wstring key = tools::toUpper(column->holder->getName());
    if (columnIndex_.count(key))
        QZ_THROW(std::logic_error, L"Колонка [%1%] уже существует", key);
    columnIndex_.emplace(key, column);
    columns_.push_back(column);
    // The new column has no binding yet; clearing the flag makes the next select bind all columns
    // again.
    unbindColumns();
}

void Recordset::addParameter(const std::shared_ptr<IDataHolder>& holder) {
    selectStatement.addParameter(holder);
    insertStatement.addParameter(holder);
    updateStatement.addParameter(holder);
    deleteStatement.addParameter(holder);
}

const std::shared_ptr<Column>& Recordset::getColumn(int index) const {
    // A negative index is out of range too, and reports the same condition.
    tools::checkAssertion(index >= 0 && index < getColumnsNumber(), "index < getColumnsNumber()",
                          __FILE__, __LINE__);
    return columns_[static_cast<std::size_t>(index)];
}

// The index counts from 0 in the order of addColumn, while result positions count from 1 in the
// order of the query.
int Recordset::getColumnIndex(const std::wstring& name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i]->holder->getName() == name) return static_cast<int>(i);
    QZ_THROW(std::invalid_argument, L"Колонка не найдена");
}

const std::shared_ptr<Column>& Recordset::getColumnByName(const std::wstring& name) const {
    const std::wstring key = tools::toUpper(name);
    const auto found = columnIndex_.find(key);
    if (found == columnIndex_.end())
        QZ_THROW(std::logic_error, L"Колонка [%1%] не найдена", key);
    return found->second;
}

// Null decides what the SQL texts contain: insert leaves null columns out, and select in mode 2
// sets no condition on them.
void Recordset::clearValues() {
    for (const auto& column : columns_) column->holder->setNull(true);
}

// ODBC refuses this attribute on a prepared statement or an open cursor, so it has to be set
// before the first select.
void Recordset::setCursorType(SQLULEN type) {
    const Handle& handle = selectStatement.getHandle();
    QZ_ODBC_CHECK(SQLSetStmtAttr(handle.get(), SQL_ATTR_CURSOR_TYPE,
                                 reinterpret_cast<SQLPOINTER>(type), 0),
                  handle, L"Не могу установить тип курсора");
}

void Recordset::select(int whereMode, const std::wstring& condition) {
    closeCursor();
    const std::wstring text = getSelectText(whereMode, condition);
    if (text != selectStatement.getText()) {
        // Bindings go by result position, and the new text may put other columns at those
        // positions. With an unchanged text both the bindings and the prepared statement are used
        // again.
        unbindColumns();
        selectStatement.setText(text);
    }
    selectStatement.execute(false);
    if (!columnsBound_) bindColumns();
}

void Recordset::executeQuery(const std::wstring& text) {
    closeCursor();
    if (text != selectStatement.getText()) {
        unbindColumns();
        selectStatement.setText(text);
    }
    selectStatement.execute(false);
    // Comes before binding because addColumn clears columnsBound_, so that old and new columns are
    // then bound together. The columns added here stay registered and also appear in the texts
    // built later.
    describeColumns();
    if (!columnsBound_) bindColumns();
}

// Runs the last text as it stands: a mode 2 condition keeps the columns it had at the select, even
// if other holders are null by now. It binds no result columns, so a select or executeQuery must
// come first, with no column added since.
void Recordset::requery() {
    closeCursor();
    selectStatement.execute(false);
}

bool Recordset::fetch() {
    const Handle& handle = selectStatement.getHandle();
    const SQLRETURN result = SQLFetchScroll(handle.get(), SQL_FETCH_NEXT, 0);
    // Tested before the check, which would throw for SQL_NO_DATA as for a failure.
    if (result == SQL_NO_DATA) return false;
    QZ_ODBC_CHECK(result, handle, L"Невозможно получить строку");
    return true;
}

// SQL_CLOSE drops the pending rows but keeps the prepared text and the bindings. It also succeeds
// when no cursor is open, so callers need not ask first.
void Recordset::closeCursor() {
    const Handle& handle = selectStatement.getHandle();
    QZ_ODBC_CHECK(SQLFreeStmt(handle.get(), SQL_CLOSE), handle, L"Не могу закрыть курсор");
}

// Inserts that fill the same columns share one text and are prepared once; another set of null
// holders gives another text, which is prepared again.
std::int64_t Recordset::runWrite(Statement& statement, const std::wstring& text) {
    if (text != statement.getText()) statement.setText(text);
    statement.execute(false);
    return statement.getChangedRowCount();
}

void Recordset::insert() { runWrite(insertStatement, getInsertText()); }
std::int64_t Recordset::update() { return runWrite(updateStatement, getUpdateText()); }
std::int64_t Recordset::remove() { return runWrite(deleteStatement, getDeleteText()); }

void Recordset::create(int mode) {
    Statement statement(connection_);
    if (mode == 0 || mode == 1) {
        statement.setText(getCreateTableText(mode));
        statement.execute(true);
        return;
    }
    // Creating two tables in mode 1 and then calling this for both lets them refer to each other,
    // since both exist before the first foreign key is added.
    for (const std::wstring& text : getAlterTableTexts()) {
        statement.setText(text);
        statement.execute(true);
    }
}

int Recordset::getResultColumnsNumber() {
    const Handle& handle = selectStatement.getHandle();
    SQLSMALLINT count = 0;
    QZ_ODBC_CHECK(SQLNumResultCols(handle.get(), &count), handle,
                  L"Не могу получить номер колонки");
    return count;
}

std::wstring Recordset::describeColumnName(SQLUSMALLINT position, const wchar_t* failureMessage,
                                           SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                           SQLSMALLINT* nullability) {
    const Handle& handle = selectStatement.getHandle();
    SQLCHAR name[255] = {};
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    QZ_ODBC_CHECK(SQLDescribeCol(handle.get(), position, name, sizeof name, &nameLength, &type,
                                 &size, &digits, &nullable),
                  handle, failureMessage);
    // A name too long for the buffer is cut with SQL_SUCCESS_WITH_INFO, which the check lets pass;
    // the last byte is kept as the terminator, leaving 254 bytes at most.
    name[sizeof name - 1] = 0;
    if (sqlType) *sqlType = type;
    if (columnSize) *columnSize = size;
    if (nullability) *nullability = nullable;
    return tools::toWide(reinterpret_cast<const char*>(name));
}

void Recordset::describeColumns() {
    const int count = getResultColumnsNumber();
    for (int position = 1; position <= count; ++position) {
        SQLSMALLINT type = 0, nullability = 0;
        SQLULEN size = 0;
        const std::wstring name =
            describeColumnName(static_cast<SQLUSMALLINT>(position),
                               L"Не могу получить параметры колонки", &type, &size, &nullability);
        // A name already registered keeps its holder, whatever type the driver reports for it.
        if (!columnIndex_.count(tools::toUpper(name)))
            addColumn(createColumn(name, size, type, nullability));
    }
}

// Matches by name, so the query may list its columns in any order; a result column with no
// registered name stays unbound.
void Recordset::bindColumns() {
    const int count = getResultColumnsNumber();
    for (int position = 1; position <= count; ++position) {
        const auto at = static_cast<SQLUSMALLINT>(position);
        const std::wstring name = describeColumnName(at, L"Невозможно получить имя колонки");
        const auto found = columnIndex_.find(tools::toUpper(name));
        if (found != columnIndex_.end()) found->second->holder->bindColumn(selectStatement, at);
    }
    columnsBound_ = true;
}

void Recordset::unbindColumns() {
    if (!columnsBound_) return;
    const Handle& handle = selectStatement.getHandle();
    QZ_ODBC_CHECK(SQLFreeStmt(handle.get(), SQL_UNBIND), handle, L"Не могу отвязать колонки");
    columnsBound_ = false;
}

std::shared_ptr<Column> Recordset::createColumn(const std::wstring& name, SQLULEN columnSize,
                                                SQLSMALLINT sqlType,
                                                SQLSMALLINT nullability) {
    std::shared_ptr<IDataHolder> holder;
    switch (sqlType) {
        case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR:
        case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR:
        case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP: {
            // A driver that cannot tell the width reports 0, and the holder then gets 31; a
            // reported 50 stays 50. Dates and times are held as text too.
            const auto width = static_cast<std::uint32_t>(columnSize == 0 ? 31 : columnSize);
            holder = std::make_shared<StringDataHolder>(name, domains::StringDomain{0, width});
            break;
        }
        case SQL_NUMERIC: case SQL_DECIMAL: case SQL_FLOAT: case SQL_REAL: case SQL_DOUBLE:
            holder = std::make_shared<DoubleDataHolder>(
                name, domains::FloatingPointDomain(5, L"", DBL_MIN, -DBL_MAX, DBL_MAX, 1.0));
            break;
        case SQL_INTEGER: case SQL_SMALLINT: case SQL_TINYINT: case SQL_BIGINT:
            holder = std::make_shared<LongDataHolder>(
                name, domains::IntegerDomain(L"", INT32_MIN, INT32_MAX));
            break;
        case SQL_BIT:
            holder = std::make_shared<BoolDataHolder>(name);
            break;
        default:
            // A binary column, for one, ends here, unless it was registered beforehand:
            // describeColumns does not ask for a holder then.
            QZ_THROW(std::runtime_error, L"Неизвестный тип данных, колонка [%1%]", name);
    }
    // SQL_NULLABLE_UNKNOWN counts as not nullable.
    return std::make_shared<Column>(holder, nullability == SQL_NULLABLE, false);
}

}  // namespace qz::odbc
