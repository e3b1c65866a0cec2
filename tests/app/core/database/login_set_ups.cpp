/*
 * Creates the PostgreSQL roles, grants and schemas of one set-up and writes a data source for each
 * desktop's login. grantDesktopLogins() has to run before makeLaterSchemas() when desktop logins
 * are used, since the schemas are given to roles it creates. Both derive the role names from
 * loginOf(), and the destructor drops the roles recorded on the way.
 */
#include "app/core/database/login_set_ups.h"

#include <cstdlib>

#include "app/core/database/app_database_fixture.h"
#include "odbc/quoted_identifier.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {

ShopLogins::ShopLogins(const LoginSetUp& setUp, std::string database)
    : setUp(setUp), database_(std::move(database)) {}

ShopLogins::~ShopLogins() {
    for (const std::string& role : roles_) {
        // An exception leaving a destructor would end the test program, so a failed drop is
        // reported and the remaining roles are still tried.
        try {
            PostgresBackend::administer(L"DROP ROLE IF EXISTS " + tools::toWide(role));
        } catch (const std::exception& error) {
            ADD_FAILURE() << "cannot drop the role " << role << ": " << error.what();
        }
    }
}

std::string ShopLogins::owner() {
    const char* user = std::getenv("QZ_PG_USER");
    return user ? user : "";
}

std::string ShopLogins::loginOf(int desktop) const {
    if (!setUp.desktopLogins) return owner();
    // For database "shop", desktop 0 logs in as shop_ivan and desktop 1 as shop_petr.
    return database_ + (desktop == 0 ? "_ivan" : "_petr");
}

void ShopLogins::grantDesktopLogins(odbc::Connection& owners) {
    if (!setUp.desktopLogins) return;
    for (int desktop = 0; desktop < 2; ++desktop) {
        const std::wstring login = tools::toWide(loginOf(desktop));
        PostgresBackend::administer(L"CREATE ROLE " + login + L" LOGIN");
        // Recorded before the grants, so the role is dropped even if one of them throws.
        roles_.push_back(loginOf(desktop));
        runCommitted(owners, L"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + login);
        // The grant above reaches only tables that exist now; default privileges cover those the
        // owner creates in public afterwards.
        runCommitted(owners, L"ALTER DEFAULT PRIVILEGES FOR ROLE " + tools::toWide(owner()) +
                                 L" IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " + login);
    }
}

void ShopLogins::makeLaterSchemas(odbc::Connection& owners) const {
    if (setUp.schemasOfTheirOwn)
        for (int desktop = 0; desktop < 2; ++desktop) {
            const std::wstring login = tools::toWide(loginOf(desktop));
            runCommitted(owners, L"CREATE SCHEMA " + login + L" AUTHORIZATION " + login);
            // PostgreSQL applies a role's search_path when a session starts, so connections
            // already open keep their old path.
            if (setUp.pathMissesTheTables) runCommitted(owners, L"ALTER ROLE " + login + L" SET search_path = " + login);
        }
    if (!setUp.ownerSchemaLater) return;
    const std::wstring schema = odbc::quotedIdentifier(tools::toWide(owner()));
    runCommitted(owners, L"CREATE SCHEMA " + schema);
    if (!setUp.strayTables) return;
    // LIKE copies the columns, defaults and indexes but no rows, so the stray tables start empty.
    for (const wchar_t* table : {L"offcutSheetsOfOrder", L"Id"})
        runCommitted(owners,
                     L"CREATE TABLE " + schema + L"." + table + L" (LIKE public." + table + L" INCLUDING ALL)");
}

std::wstring ShopLogins::folderOf(const PostgresBackend& backend, const fs::path& scratch, int desktop) const {
    const fs::path folder = scratch / ("desktop" + std::to_string(desktop));
    fs::create_directories(folder);
    backend.writeDsnAs(folder, loginOf(desktop));
    return folder.wstring() + L"/";
}

std::shared_ptr<pvn::Order> storedOrder(ApplicationData& ownersDesktop) {
    auto order = pvn::testing::order();
    order->label = L"З-1";
    saveRecord<pvn::OrderClass>(ownersDesktop, order);
    return order;
}

}  // namespace qz::Tavrin::testing
