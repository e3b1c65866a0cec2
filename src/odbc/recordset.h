#pragma once
// A row set bound to one table: its columns, the four statements that select,
// insert, update and delete rows, and the SQL texts built from the columns.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "odbc/column.h"
#include "odbc/statement.h"

namespace qz::odbc {

class Connection;

class Recordset {
public:
    Recordset(const std::wstring& tableName, Connection& connection);
    // Unbinds the columns and closes the cursor; never throws.
    virtual ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Columns. Every column's holder is a parameter of all four statements.
    void addColumn(const std::shared_ptr<Column>& column);
    void addParameter(const std::shared_ptr<IDataHolder>& holder);
    int getColumnsNumber() const { return static_cast<int>(columns_.size()); }
    const std::shared_ptr<Column>& getColumn(int index) const;
    // Exact name; std::invalid_argument when none.
    int getColumnIndex(const std::wstring& name) const;
    // Name without regard to case; std::logic_error when none.
    const std::shared_ptr<Column>& getColumnByName(const std::wstring& name) const;
    void clearValues();
    Connection& getConnection() const { return connection_; }
    const std::wstring& getTableName() const { return tableName_; }

    // Reading.
    void setCursorType(SQLULEN type);
    void select(int whereMode, const std::wstring& condition = std::wstring());
    void executeQuery(const std::wstring& text);
    void requery();
    // false at the end of the rows.
    bool fetch();
    void closeCursor();

    // Writing; nothing is committed. An update or removal by the key gives
    // the rows it changed: none when another connection deleted the row.
    void insert();
    std::int64_t update();
    std::int64_t remove();
    // Modes 0 and 1: CREATE TABLE with and without foreign keys; any other
    // mode: the ALTER TABLE texts that add the foreign keys.
    void create(int mode);

    // Result columns.
    void describeColumns();
    void bindColumns();
    void unbindColumns();
    int getResultColumnsNumber();
    std::shared_ptr<Column> createColumn(const std::wstring& name, SQLULEN columnSize,
                                         SQLSMALLINT sqlType, SQLSMALLINT nullability);

    // SQL texts (names come only from the columns and the table name).
    std::wstring getTableText() const;
    std::wstring getWhereText(int whereMode, const std::wstring& condition) const;
    std::wstring getSelectListText() const;
    std::wstring getOrderByText() const;
    std::wstring getSelectText(int whereMode, const std::wstring& condition) const;
    std::wstring getColumnDefinitionText(const Column& column) const;
    std::wstring getColumnDefinitionsText() const;
    std::wstring getPrimaryKeyText() const;
    std::vector<std::wstring> getForeignKeyClauses() const;
    std::wstring getForeignKeysText() const;
    std::wstring getCreateTableText(int mode) const;
    std::vector<std::wstring> getAlterTableTexts() const;
    // The index of each link column (one with a foreign key), through which
    // the database finds the rows that refer to a row it deletes instead of
    // reading the whole table. Its name comes from the table's and the
    // column's, so every desktop and every start gives the same one, and
    // fits every supported database (63 bytes at most).
    struct LinkIndex {
        std::wstring column;
        std::wstring name;
        std::wstring createText;
    };
    std::vector<LinkIndex> getLinkIndexes() const;
    std::wstring getInsertListText(bool markers) const;
    std::wstring getInsertText() const;
    std::wstring getSetListText(bool allColumns) const;
    // Both refuse (std::logic_error) a table without key columns, whose text
    // would touch every row.
    std::wstring getUpdateText() const;
    std::wstring getDeleteText() const;

    Statement selectStatement;
    Statement insertStatement;
    Statement updateStatement;
    Statement deleteStatement;

private:
    std::wstring describeColumnName(SQLUSMALLINT position, const wchar_t* failureMessage,
                                    SQLSMALLINT* sqlType = nullptr,
                                    SQLULEN* columnSize = nullptr,
                                    SQLSMALLINT* nullability = nullptr);
    // The rows the statement changed.
    std::int64_t runWrite(Statement& statement, const std::wstring& text);
    std::wstring keyWhereText() const;

    Connection& connection_;
    std::wstring tableName_;
    std::vector<std::shared_ptr<Column>> columns_;
    std::map<std::wstring, std::shared_ptr<Column>> columnIndex_;  // upper-cased names
    bool columnsBound_ = false;
    SQLUSMALLINT rowStatus_ = 0xFFFF;
};

}  // namespace qz::odbc
