#pragma once
// The logins a shop may set up for the desktops of one PostgreSQL database:
// the tables' owner alone, desktop logins granted the data (with or without
// schemas of their own, PostgreSQL's "user-private schemas", and with a
// search path that names their own schema alone), and the owner's login
// with a schema named after it made once the program has been used. The desktop-logins tests and the start benchmark make them alike.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/core/database/application_data.h"
#include "odbc/connection.h"
#include "pvn/order.h"
#include "support/odbc_backend.h"

namespace qz::Tavrin::testing {

// How the shop's administrator set the logins up.
struct LoginSetUp {
    const char* name;
    // The desktops log in as two logins granted the data alone; otherwise
    // as the tables' owner.
    bool desktopLogins;
    // Each desktop login has a schema of its name (made while desktop A runs).
    bool schemasOfTheirOwn;
    // A schema named after the owner, made once data is stored, while
    // desktop A runs.
    bool ownerSchemaLater;
    // That schema holds the empty key table and offcut table that an
    // earlier version's start made there.
    bool strayTables;
    // Each desktop login's search path names its own schema alone, so it
    // misses the program's tables (set with the schemas).
    bool pathMissesTheTables = false;
};

inline const LoginSetUp ownerAlone{"OwnerAlone", false, false, false, false};
inline const LoginSetUp grantedLogins{"DesktopLoginsGrantedTheData", true, false, false, false};
inline const LoginSetUp loginsWithSchemas{"DesktopLoginsWithSchemasOfTheirOwn", true, true, false, false};
inline const LoginSetUp ownerSchemaLater{"OwnerWithASchemaOfItsNameMadeLater", false, false, true, false};
inline const LoginSetUp strayTablesLeft{"OwnerSchemaHoldingTablesAnEarlierVersionMadeThere", false, false, true,
                                        true};
inline const LoginSetUp pathOfTheirOwnSchemaAlone{"DesktopLoginsWhosePathNamesTheirOwnSchemaAlone", true, true, false,
                                                  false, true};
inline const LoginSetUp everyLoginSetUp[] = {ownerAlone,       grantedLogins,   loginsWithSchemas,
                                             ownerSchemaLater, strayTablesLeft, pathOfTheirOwnSchemaAlone};

inline void PrintTo(const LoginSetUp& setUp, std::ostream* out) { *out << setUp.name; }

// The logins of one database under a set-up. The roles it makes belong to
// the cluster: they are dropped with this object, which therefore has to
// outlive the database (a role that still owns something there stays).
class ShopLogins {
public:
    ShopLogins(const LoginSetUp& setUp, std::string database);
    ~ShopLogins();
    ShopLogins(const ShopLogins&) = delete;
    ShopLogins& operator=(const ShopLogins&) = delete;

    // The login that owns the tables (the cluster's user).
    static std::string owner();
    // The login of desktop 0 or 1.
    std::string loginOf(int desktop) const;

    // Desktop logins exist and may read and write the data, the key table
    // included, and the tables a later start of the owner makes; on the
    // owner's connection.
    void grantDesktopLogins(odbc::Connection& owners);
    // The schemas that the set-up makes once the program has been used.
    void makeLaterSchemas(odbc::Connection& owners) const;
    // The folder of desktop 0 or 1 under scratch, its data source naming the
    // desktop's login: the program folder, as openDatabase takes it.
    std::wstring folderOf(const odbc::testing::PostgresBackend& backend, const std::filesystem::path& scratch,
                          int desktop) const;

    const LoginSetUp setUp;

private:
    std::string database_;
    std::vector<std::string> roles_;
};

// An order «З-1», stored by the owner's desktop.
std::shared_ptr<pvn::Order> storedOrder(ApplicationData& ownersDesktop);

}  // namespace qz::Tavrin::testing
