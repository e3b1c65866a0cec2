// The SQL texts of a recordset. Values never enter them: each value is the
// marker "?name?" of the column whose holder carries it.
#include <sqlext.h>

#include <algorithm>
#include <cstdint>

#include <boost/format.hpp>

#include "odbc/connection.h"
#include "odbc/recordset.h"
#include "tools/errors.h"
#include "tools/text.h"

namespace qz::odbc {
namespace {

// Fills %1%, %2%, ... of an SQL template; pieces go in verbatim.
template <class... Pieces>
std::wstring fill(const wchar_t* sqlTemplate, const Pieces&... pieces) {
    // The pieces are not parsed as templates, so a percent sign inside one stays as it is. With
    // its default settings Boost throws when the number of pieces differs from what the template
    // asks for.
    boost::wformat format(sqlTemplate);
    (format % ... % pieces);
    return format.str();
}

// No separator is added at the ends, and an empty list gives an empty string. Callers whose items
// start with a blank pass a bare comma: " a" and " b" become " a, b".
std::wstring join(const std::vector<std::wstring>& items, const std::wstring& separator) {
    std::wstring result;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) result += separator;
        result += items[i];
    }
    return result;
}

const std::wstring& nameOf(const Column& column) { return column.holder->getName(); }

// PostgreSQL cuts a name to 63 bytes, so two longer names with the same
// start would meet: such a name keeps its start and ends with a hash of the
// whole (FNV-1a, the same on every machine).
constexpr std::size_t maxNameBytes = 63;

// The tail takes 9 bytes, an underscore and eight hex digits, which leaves 54 for the start: a
// name of 70 ASCII letters keeps its first 54 and comes out at exactly 63 bytes. A name of 63
// bytes is returned unchanged.
std::wstring fittedName(const std::wstring& whole) {
    const std::string bytes = tools::toNarrow(whole);
    if (bytes.size() <= maxNameBytes) return whole;
    std::uint32_t hash = 2166136261u;
    // The bytes are taken as unsigned, since a signed char above 127 would be sign-extended and
    // change the hash from one platform to another. The product wraps at 32 bits, as the hash
    // requires.
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 16777619u;
    }
    const std::wstring tail = (boost::wformat(L"_%08x") % hash).str();
    std::wstring kept;
    for (const wchar_t c : whole) {
        // Measures the narrow form of the whole start, so a character of several bytes is either
        // kept entire or dropped, never split.
        if (tools::toNarrow(kept + c).size() + tail.size() > maxNameBytes) break;
        kept += c;
    }
    return kept + tail;
}

}  // namespace

// The leading blank belongs to the piece, which is why the templates write FROM%2% and UPDATE%1%
// without one.
std::wstring Recordset::getTableText() const { return L" " + tableName_; }

// Mode 1 compares the key columns, mode 2 the columns that hold a value, mode 3 takes the caller's
// condition, and any other mode gives no WHERE. With the keys a and b of table t, mode 1 gives "
// WHERE t.a = ?a? AND t.b = ?b?".
std::wstring Recordset::getWhereText(int whereMode, const std::wstring& condition) const {
    // The condition goes in verbatim and must not be empty. Its values belong in holders
    // registered with addParameter and are named by their ?name? markers.
    if (whereMode == 3) return L" WHERE " + condition;
    if (whereMode != 1 && whereMode != 2) return std::wstring();
    std::vector<std::wstring> conditions;
    for (int i = 0; i < getColumnsNumber(); ++i) {
        const Column& column = *getColumn(i);
        // Null holders are left out in mode 2 because a comparison with NULL is true for no row.
        const bool selected = whereMode == 1 ? column.primaryKey : !column.holder->isNull();
        if (selected) {
            const std::wstring& name = nameOf(column);
            conditions.push_back(L" " + tableName_ + L"." + name + L" = ?" + name + L"?");
        }
    }
    // A select then reads the whole table; keyWhereText refuses this case for update and delete.
    if (conditions.empty()) return std::wstring();
    return L" WHERE" + join(conditions, L" AND");
}

std::wstring Recordset::getSelectListText() const {
    std::vector<std::wstring> items;
    for (int i = 0; i < getColumnsNumber(); ++i) {
        const Column& column = *getColumn(i);
        const std::wstring qualified = tableName_ + L"." + nameOf(column);
        // An expression is itself a template for the qualified name: UPPER(%1%) on column name of
        // table t gives " UPPER(t.name) AS name". The alias matters, because bindColumns finds the
        // holder by the name of the result column.
        items.push_back(column.selectExpression.empty()
                            ? L" " + qualified
                            : L" " + fill(column.selectExpression.c_str(), qualified) + L" AS " +
                                  nameOf(column));
    }
    return join(items, L",");
}

std::wstring Recordset::getOrderByText() const {
    std::vector<const Column*> sorted;
    for (int i = 0; i < getColumnsNumber(); ++i)
        if (getColumn(i)->orderIndex != 0) sorted.push_back(getColumn(i).get());
    if (sorted.empty()) return std::wstring();
    // Columns of equal orderIndex keep the order in which they were added. With b at 2 and a at 1,
    // descending, the text is " ORDER BY t.a DESC, t.b".
    std::stable_sort(sorted.begin(), sorted.end(), [](const Column* a, const Column* b) {
        return a->orderIndex < b->orderIndex;
    });
    std::vector<std::wstring> items;
    for (const Column* column : sorted)
        items.push_back(L" " + tableName_ + L"." + nameOf(*column) +
                        (column->descending ? L" DESC" : L""));
    return L" ORDER BY" + join(items, L",");
}

// Each piece brings its own leading blank or is empty, so a missing WHERE or ORDER BY leaves no
// gap.
std::wstring Recordset::getSelectText(int whereMode, const std::wstring& condition) const {
    return fill(L"SELECT%1% FROM%2%%3%%4%", getSelectListText(), getTableText(),
                getWhereText(whereMode, condition), getOrderByText());
}

std::wstring Recordset::getColumnDefinitionText(const Column& column) const {
    const SQLSMALLINT type = column.holder->getSqlType();
    switch (type) {
        case SQL_INTEGER: case SQL_SMALLINT: case SQL_REAL: case SQL_DOUBLE:
        case SQL_VARCHAR: case SQL_WVARCHAR: case SQL_LONGVARBINARY:
            break;
        default:
            QZ_THROW(std::logic_error, L"Неподдерживаемый тип данных SQL");
    }
    // The size is turned into text first: a number given to the format would follow the global
    // locale, which may group its digits, as in 1,000.
    const std::wstring size =
        type == SQL_VARCHAR || type == SQL_WVARCHAR
            ? fill(L"(%1%)", std::to_wstring(column.holder->getColumnSize()))
            : std::wstring();
    return fill(L"%1% %2%%3%%4%", nameOf(column), connection_.getTypeName(type), size,
                column.nullable ? L"" : L" NOT NULL");
}

std::wstring Recordset::getColumnDefinitionsText() const {
    std::vector<std::wstring> definitions;
    for (int i = 0; i < getColumnsNumber(); ++i)
        definitions.push_back(getColumnDefinitionText(*getColumn(i)));
    return join(definitions, L", ");
}

// Several key columns share one clause, as in ", PRIMARY KEY(a, b)". The leading comma joins it to
// the column definitions before it.
std::wstring Recordset::getPrimaryKeyText() const {
    std::vector<std::wstring> keys;
    for (int i = 0; i < getColumnsNumber(); ++i)
        if (getColumn(i)->primaryKey) keys.push_back(nameOf(*getColumn(i)));
    if (keys.empty()) return std::wstring();
    return fill(L", PRIMARY KEY(%1%)", join(keys, L", "));
}

std::vector<std::wstring> Recordset::getForeignKeyClauses() const {
    std::vector<std::wstring> clauses;
    for (int i = 0; i < getColumnsNumber(); ++i) {
        const Column& column = *getColumn(i);
        // With no column named after the table, the reference is to that table's primary key. Each
        // clause covers one column.
        if (column.foreignKey)
            clauses.push_back(fill(L"FOREIGN KEY (%1%) REFERENCES %2%", nameOf(column),
                                   column.referencedTable));
    }
    return clauses;
}

std::wstring Recordset::getForeignKeysText() const {
    const auto clauses = getForeignKeyClauses();
    if (clauses.empty()) return std::wstring();
    return L", " + join(clauses, L", ");
}

std::wstring Recordset::getCreateTableText(int mode) const {
    return fill(L"CREATE TABLE%1% (%2%%3%%4%)", getTableText(), getColumnDefinitionsText(),
                getPrimaryKeyText(), mode == 1 ? std::wstring() : getForeignKeysText());
}

// One statement for each foreign key; a table without any gives an empty list, and create then
// runs nothing.
std::vector<std::wstring> Recordset::getAlterTableTexts() const {
    std::vector<std::wstring> texts;
    for (const std::wstring& clause : getForeignKeyClauses())
        texts.push_back(fill(L"ALTER TABLE%1% ADD %2%", getTableText(), clause));
    return texts;
}

std::vector<Recordset::LinkIndex> Recordset::getLinkIndexes() const {
    std::vector<LinkIndex> indexes;
    for (int i = 0; i < getColumnsNumber(); ++i) {
        const Column& column = *getColumn(i);
        if (!column.foreignKey) continue;
        // Column owner of table t gives the name t_owner_idx and the text "CREATE INDEX
        // t_owner_idx ON t (owner)".
        const std::wstring name = fittedName(tableName_ + L"_" + nameOf(column) + L"_idx");
        indexes.push_back(
            {nameOf(column), name, fill(L"CREATE INDEX %1% ON%2% (%3%)", name, getTableText(), nameOf(column))});
    }
    return indexes;
}

// Called twice for one insert, for the names and for the markers. Both passes skip the same null
// holders, so the two lists match place by place: with id and n set and name null they are "id, n"
// and "?id?, ?n?".
std::wstring Recordset::getInsertListText(bool markers) const {
    std::vector<std::wstring> items;
    for (int i = 0; i < getColumnsNumber(); ++i) {
        const Column& column = *getColumn(i);
        if (column.holder->isNull()) continue;
        items.push_back(markers ? L"?" + nameOf(column) + L"?" : nameOf(column));
    }
    return join(items, L", ");
}

std::wstring Recordset::getInsertText() const {
    const std::wstring columns = getInsertListText(false);
    // "INSERT INTO t () VALUES ()" is accepted by no database: refused here,
    // where the caller's fault is plain.
    if (columns.empty())
        QZ_THROW(std::logic_error, L"Нет колонок со значениями для вставки в таблицу [%1%]",
                 tableName_);
    return fill(L"INSERT INTO%1% (%2%) VALUES (%3%)", getTableText(), columns,
                getInsertListText(true));
}

// Null holders are kept here, unlike in an insert, so an update also writes NULL to columns that
// were cleared. A caller that changes one column must therefore have the others loaded.
std::wstring Recordset::getSetListText(bool allColumns) const {
    std::vector<std::wstring> items;
    for (int i = 0; i < getColumnsNumber(); ++i) {
        const Column& column = *getColumn(i);
        if (column.primaryKey && !allColumns) continue;
        items.push_back(nameOf(column) + L" = ?" + nameOf(column) + L"?");
    }
    return join(items, L", ");
}

std::wstring Recordset::keyWhereText() const {
    const std::wstring where = getWhereText(1, std::wstring());
    // Without a key column the statement would change or delete every row.
    if (where.empty())
        QZ_THROW(std::logic_error, L"Нет ключевых колонок в таблице [%1%]", tableName_);
    return where;
}

// The key holders pick the row and are not themselves written: "UPDATE t SET name = ?name? WHERE
// t.id = ?id?". At least one column outside the key is needed, or the SET list is empty.
std::wstring Recordset::getUpdateText() const {
    return fill(L"UPDATE%1% SET %2%%3%", getTableText(), getSetListText(false), keyWhereText());
}

std::wstring Recordset::getDeleteText() const {
    return fill(L"DELETE FROM%1%%2%", getTableText(), keyWhereText());
}

}  // namespace qz::odbc
