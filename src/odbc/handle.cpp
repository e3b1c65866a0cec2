/*
 * Allocates a native handle under its parent and frees it at the end of the owner's life.
 */
#include "odbc/handle.h"

#include "odbc/odbc_error.h"

namespace qz::odbc {

Handle::Handle(SQLSMALLINT type, const Handle& parent) : type_(type), parent_(parent.get()) {
    SQLHANDLE allocated = SQL_NULL_HANDLE;
    // Allocation errors are posted on the parent.
    QZ_ODBC_CHECK(SQLAllocHandle(type, parent.get(), &allocated), parent,
                  L"Не могу создать обработчик (HANDLE)");
    native_ = allocated;
}

Handle::~Handle() {
    // True for the null handle and after forget().
    if (native_ == SQL_NULL_HANDLE) return;
    try {
        QZ_ODBC_CHECK(SQLFreeHandle(type_, native_), *this,
                      L"Не могу освободить обработчик (HANDLE)");
    } catch (...) {
        // Must be called inside the catch block: it rethrows the current exception to read it.
        logDestructorException(__FILE__, __LINE__);
    }
}

const Handle& Handle::null() {
    static const Handle nullHandle;
    return nullHandle;
}

}  // namespace qz::odbc
