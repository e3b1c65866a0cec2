#pragma once
// The owner of one ODBC handle.
#include <sql.h>

namespace qz::odbc {

class Handle {
public:
    // Allocates a handle of the given type (SQL_HANDLE_ENV, _DBC, _STMT) under
    // the parent's native handle; odbc_error with the parent's diagnostics on failure.
    Handle(SQLSMALLINT type, const Handle& parent);
    // Frees the native handle; a failure is logged, never thrown.
    virtual ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    SQLSMALLINT getType() const { return type_; }
    SQLHANDLE get() const { return native_; }
    // The native handle it was allocated under (a statement's connection).
    SQLHANDLE getParent() const { return parent_; }

    // Drops the native handle without freeing it: the driver manager freed
    // it already (a statement's, with its connection).
    void forget() { native_ = SQL_NULL_HANDLE; }

    // The process-wide null handle (type 0): the parent of the environment.
    static const Handle& null();

private:
    Handle() = default;

    SQLSMALLINT type_ = 0;
    SQLHANDLE native_ = SQL_NULL_HANDLE;
    SQLHANDLE parent_ = SQL_NULL_HANDLE;
};

}  // namespace qz::odbc
