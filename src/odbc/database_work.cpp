#include "odbc/database_work.h"

#include "odbc/driver_info.h"
#include "odbc/statement.h"

namespace qz::odbc::detail {

void beginConsistentRead(Connection& connection) {
    // A transaction that statements outside any work began goes on as it
    // was: its isolation can no longer change.
    if (connection.isTransactionOpen() || getDbmsName(connection) != L"PostgreSQL") return;
    Statement statement(connection);
    statement.setText(L"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    statement.execute(true);
}

void beginWrite(Connection& connection) {
    if (connection.writeLockStatement.empty()) return;
    Statement statement(connection);
    statement.setText(connection.writeLockStatement);
    statement.execute(true);
}

}  // namespace qz::odbc::detail
