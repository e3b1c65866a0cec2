#include "odbc/database_work.h"

#include "odbc/driver_info.h"
#include "odbc/statement.h"

namespace qz::odbc::detail {

void beginConsistentRead(Connection& connection) {
    if (getDbmsName(connection) != L"PostgreSQL") return;
    Statement statement(connection);
    statement.setText(L"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    statement.execute(true);
}

}  // namespace qz::odbc::detail
