/*
 * Finds the schema that holds a given table and pins a session to it. schemaOfTable asks the
 * PostgreSQL catalogue with one query, and its result is what keepSessionInSchema takes; an empty
 * result passes through as "do nothing", which is how SQLite needs no special case in the second
 * function.
 */
#include "odbc_persistence/session_schema.h"

#include "odbc/quoted_identifier.h"
#include "odbc/recordset.h"
#include "odbc/statement.h"
#include "odbc/transaction.h"
#include "odbc_persistence/dialect.h"

namespace qz::odbc_persistence {

std::wstring schemaOfTable(odbc::Connection& connection, const std::wstring& table) {
    if (Dialect::of(connection).getKind() == Dialect::Kind::sqlite) return std::wstring();
    std::wstring schema;
    // One statement in auto-commit: no transaction is left open on the
    // connection the start goes on with.
    odbc::runInAutoCommit(connection, [&] {
        odbc::Recordset found(L"", connection);
        auto name = std::make_shared<odbc::StringDataHolder>(
            L"tableName", domains::StringDomain{0, static_cast<std::uint32_t>(table.size())});
        name->setValue(table);
        // One parameter serves both markers in the text. COALESCE takes the first answer that is
        // not NULL: if the search path finds nothing and two usable schemas hold the table, HAVING
        // COUNT(*) = 1 drops the row, the subselect gives NULL and current_schema() decides.
        found.addParameter(name);
        // Several usable schemas holding the table leave the choice to the
        // search path: the program never guesses between two databases.
        found.executeQuery(
            L"SELECT CAST(COALESCE("
            L"(SELECT n.nspname FROM pg_catalog.pg_class c "
            L"JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            L"WHERE c.oid = pg_catalog.to_regclass(?tableName?)), "
            L"(SELECT MIN(n.nspname) FROM pg_catalog.pg_class c "
            L"JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            L"WHERE c.relname = pg_catalog.lower(?tableName?) AND c.relkind IN ('r', 'p') "
            L"AND pg_catalog.has_schema_privilege(n.oid, 'USAGE') HAVING COUNT(*) = 1), "
            L"pg_catalog.current_schema()) AS VARCHAR(128)) AS tableSchema");
        if (found.fetch()) {
            const auto& holder = found.getColumn(0)->holder;
            // current_schema() is NULL when the search path names no existing schema; the result
            // then stays empty.
            if (!holder->isNull()) schema = holder->getAsString();
        }
        found.closeCursor();
    });
    return schema;
}

void keepSessionInSchema(odbc::Connection& connection, const std::wstring& schema) {
    if (schema.empty()) return;
    odbc::runInAutoCommit(connection, [&] {
        odbc::Statement statement(connection);
        // The schema is an identifier and cannot be a bound parameter, so it is quoted into the
        // text; quoting also keeps its upper-case letters.
        statement.setText(L"SET search_path TO " + odbc::quotedIdentifier(schema));
        statement.execute(true);
    });
    connection.catalogueSchema = schema;
}

}  // namespace qz::odbc_persistence
