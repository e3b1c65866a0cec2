#pragma once
// Where the two supported databases must be spoken to differently. The
// product is asked once from the driver; everything else stays portable SQL.
#include <string>

#include "odbc/connection.h"

namespace qz::odbc_persistence {

class Dialect {
public:
    enum class Kind { sqlite, other };

    explicit Dialect(Kind kind) : kind_(kind) {}
    // From the driver's product name: SQLite, or any other (PostgreSQL).
    static Dialect of(const odbc::Connection& connection);

    Kind getKind() const { return kind_; }

    // SQLite cannot add a foreign key to an existing table: there the keys are
    // part of CREATE TABLE; elsewhere every table is created first and the
    // keys are added afterwards.
    bool foreignKeysInCreateTable() const { return kind_ == Kind::sqlite; }

    // What a DOUBLE column is selected through ("%1%": the column), or empty
    // for the column itself. The SQLite driver hands a double out rounded to
    // 15 significant digits; quote() gives SQLite's exact text of the value,
    // which the driver reads back without loss (and turns NULL into 'NULL').
    std::wstring doubleSelectExpression() const {
        return kind_ == Kind::sqlite ? L"NULLIF(quote(%1%), 'NULL')" : std::wstring();
    }

    // What follows a selection that locks its rows against other writers
    // until the transaction ends. SQLite locks no rows: a writer holds the
    // whole file, so two writers never interleave there.
    std::wstring rowLockClause() const { return kind_ == Kind::sqlite ? std::wstring() : L" FOR UPDATE"; }

    // The statement that takes the write lock of the whole file at once,
    // writing nothing, or empty where rows are locked one by one as they
    // are written (elsewhere than SQLite). SQLite starts a transaction as a
    // reader, and a reader's move to writing while another connection
    // writes is refused or waits for a commit that waits for the reader:
    // a write that takes this lock first waits for the other's (the busy
    // timeout) before it reads instead. table: any table with a key column
    // "id".
    std::wstring writeLockText(const std::wstring& table) const;

    // Makes every write of the connection (odbc::writeToDatabase) begin with
    // writeLockText(table) where there is one. Set once the table exists:
    // the writes that create the tables run without it.
    void lockWritesFirst(odbc::Connection& connection, const std::wstring& table) const {
        connection.writeLockStatement = writeLockText(table);
    }

    // The statements that limit, until the transaction ends, how long each
    // lock of each next statement may be waited for (milliseconds, above
    // zero) and how long each next statement may take in all (milliseconds;
    // zero: the session's own limit, as the login's, the database's or the
    // server's settings give it, which the program never changes), or empty
    // where the wait cannot be limited per statement (SQLite waits for the
    // file as its data source's busy timeout says).
    std::wstring waitLimitsText(long lockMilliseconds, long statementMilliseconds) const {
        if (kind_ == Kind::sqlite) return std::wstring();
        return L"SET LOCAL lock_timeout = " + std::to_wstring(lockMilliseconds) + L"; SET LOCAL statement_timeout " +
               (statementMilliseconds > 0 ? L"= " + std::to_wstring(statementMilliseconds) : L"TO DEFAULT");
    }

    // Whether the statement locks the rows it reads (a selection with a row
    // lock clause, rowLockClause() or a weaker one), one after another, so
    // that it may wait for another desktop's lock once per row. The
    // program's values travel as parameters, never inside its texts, so the
    // clause cannot stand in a value.
    static bool locksRowsItReads(const std::wstring& statementText);

    // The name under which the key connection keeps the key table. SQLite lets
    // one writer at a time into a database file, and the data connection holds
    // its write lock until it commits a save; the keys that save needs would
    // wait for it for ever. On SQLite the key table therefore lives in a
    // database file of its own beside the data file ("<data file>.keys"),
    // attached to the key connection. Elsewhere it is the table itself.
    std::wstring prepareKeyTable(odbc::Connection& keyConnection,
                                 const std::wstring& tableName) const;
    // Whether the key table of that name (as prepareKeyTable gave it)
    // exists where the key connection reaches it, read from the catalogue:
    // a start asks to create it only when it is missing, so a login that may
    // not create tables is refused nothing.
    bool keyTableExists(odbc::Connection& keyConnection, const std::wstring& preparedName) const;

private:
    Kind kind_;
};

}  // namespace qz::odbc_persistence
