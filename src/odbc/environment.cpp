/*
 * Makes the process's one ODBC environment and sets its ODBC version at once, since the driver
 * manager wants that before a connection is allocated under it.
 */
#include "odbc/environment.h"

#include <sqlext.h>

#include "odbc/odbc_error.h"

namespace qz::odbc {
namespace {

Enviroment* enviroment = nullptr;

}  // namespace

// If the attribute is refused, handle_ is already built and frees itself.
Enviroment::Enviroment() : handle_(SQL_HANDLE_ENV, Handle::null()) {
    QZ_ODBC_CHECK(SQLSetEnvAttr(handle_.get(), SQL_ATTR_ODBC_VERSION,
                                reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                  handle_, L"Не могу установить атрибут SQL_ATTR_ODBC_VERSION");
}

Enviroment& Enviroment::instance() {
    // Never destroyed: connections may outlive static destruction order.
    if (!enviroment) enviroment = new Enviroment();
    return *enviroment;
}

}  // namespace qz::odbc
