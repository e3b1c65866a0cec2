// The program's start beside another desktop's write, under each login
// set-up a shop may use on PostgreSQL. For each set-up, a fresh database
// made as the desktop-logins tests make it: the owner's first start makes
// the tables, an order is stored, the desktop logins are granted the data,
// then the later schemas (and stray tables) are made while the owner's
// desktop runs. Then `runs` starts of the program (ApplicationData and
// openDatabase, and its end, as the test times them) under desktop 0's
// login, each meeting a hold of the order's row by the owner's connection
// taken afresh for it: an UPDATE left open for hold-seconds at most,
// released once the start has ended. A start that waited for the write
// therefore takes about hold-seconds.
//
// One line per set-up: each start's seconds, the statements the starts ran,
// how many of them create, alter or drop something, and the first start's
// failure. Exit status 1 when a start failed or changed the structure.
//
//   start_beside_write_bench [runs] [hold-seconds]   (3 and 12 by default)
//
// Needs the cluster that bench/run_start_beside_write_bench.sh starts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/database/application_data.h"
#include "app/core/database/held_order_write.h"
#include "app/core/database/login_set_ups.h"
#include "bench_steps.h"
#include "pvn/fixtures.h"

namespace {

using namespace qz;
using Tavrin::testing::HeldOrderWrite;
using Tavrin::testing::LoginSetUp;
using Tavrin::testing::ShopLogins;

struct StartFigures {
    std::vector<double> seconds;
    std::size_t statements = 0;
    std::size_t structureChanges = 0;
    std::string failure;  // the first failed start's message
};

// runs starts of the desktop whose program folder is given, each beside a
// hold of the order's row by the owner's connection.
StartFigures startsBesideAHeldWrite(odbc::Connection& owners, std::int32_t order, const std::wstring& folder,
                                    int runs, std::chrono::seconds hold) {
    StartFigures figures;
    for (int run = 0; run < runs; ++run) {
        HeldOrderWrite write(owners, order, hold);
        const odbc::testing::LogWatch log;
        const auto begun = std::chrono::steady_clock::now();
        try {
            Tavrin::ApplicationData desktop;
            desktop.openDatabase(folder);
        } catch (const std::exception& error) {
            if (figures.failure.empty()) figures.failure = error.what();
        }
        figures.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
        write.release();
        figures.statements += log.statementLines().size();
        figures.structureChanges += odbc::testing::structureChanges(log).size();
    }
    return figures;
}

StartFigures measureSetUp(const LoginSetUp& setUp, int runs, std::chrono::seconds hold) {
    std::optional<ShopLogins> logins;  // declared first: its roles go once the database is dropped
    bench::ScratchDatabase<odbc::testing::PostgresBackend> database(false, {});
    if (!database.error.empty()) throw std::runtime_error(database.error);
    Tavrin::ApplicationData ownersDesktop;
    ownersDesktop.openDatabase(database.folder());
    const std::int32_t order = Tavrin::testing::storedOrder(ownersDesktop)->getId();
    const auto owners = odbc::testing::openDataSource(database.folder());
    logins.emplace(setUp, database.backend().database);
    logins->grantDesktopLogins(*owners);
    logins->makeLaterSchemas(*owners);
    const std::wstring folder = logins->folderOf(database.backend(), database.scratch(), 0);
    return startsBesideAHeldWrite(*owners, order, folder, runs, hold);
}

void printSetUp(const char* name, const StartFigures& figures) {
    std::string seconds;
    for (const double start : figures.seconds) {
        char text[32];
        std::snprintf(text, sizeof text, seconds.empty() ? "%.3f" : " %.3f", start);
        seconds += text;
    }
    std::printf("%-50s  starts %s s  statements %zu  create/alter/drop %zu  failed: %s\n", name, seconds.c_str(),
                figures.statements, figures.structureChanges,
                figures.failure.empty() ? "no" : figures.failure.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const int holdSeconds = argc > 2 ? std::atoi(argv[2]) : 12;
    if (runs <= 0 || holdSeconds <= 0) {
        std::fprintf(stderr, "usage: start_beside_write_bench [runs] [hold-seconds]\n");
        return 2;
    }
    pvn::testing::setUpModel();
    std::printf("# PostgreSQL: %d starts per set-up under desktop 0's login, each beside a write held up to %d s\n",
                runs, holdSeconds);
    int status = 0;
    for (const LoginSetUp& setUp : Tavrin::testing::everyLoginSetUp) {
        try {
            const StartFigures figures = measureSetUp(setUp, runs, std::chrono::seconds(holdSeconds));
            printSetUp(setUp.name, figures);
            if (!figures.failure.empty() || figures.structureChanges > 0) status = 1;
        } catch (const std::exception& error) {
            std::printf("%-50s  set-up failed: %s\n", setUp.name, error.what());
            status = 1;
        }
    }
    return status;
}
