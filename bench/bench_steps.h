#pragma once
// What the benchmarks of the program's own database work share: a fresh
// database of a backend with its data source in a scratch folder (on
// PostgreSQL reached through the round-trip relay), and the figures of one
// step, printed one line a step.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/odbc_backend.h"
#include "support/server_relay.h"
#include "tools/property_registry.h"

namespace qz::bench {

// Seconds, the statements run and the round trips to the server (-1 without
// the relay).
struct StepFigures {
    double seconds = 0;
    std::size_t statements = 0;
    long roundTrips = -1;
};

StepFigures measureStep(const odbc::testing::ServerRelay* relay, const std::function<void()>& work);
void printStep(const char* name, const StepFigures& step);

// "sqlite|postgresql [parts] [delay-ms]", the arguments that the benches of
// a large order's database work begin with.
struct OrderBenchArguments {
    std::string backend = "sqlite";
    int parts = 5000;
    int delayMs = 1;
};
OrderBenchArguments orderBenchArguments(int argc, char** argv);

// A fresh database of the backend, its data source and the settings file in
// a scratch folder; with relayed, the cluster the bench scripts start is
// reached through a relay that holds every answer back by delay. error says
// why there is none; the database is dropped at the end.
template <class Backend>
class ScratchDatabase {
public:
    ScratchDatabase(bool relayed, std::chrono::milliseconds delay) {
        if (relayed) {
            relay = odbc::testing::relayToCluster(delay);
            if (!relay) {
                error = "no cluster: QZ_PG_HOST and QZ_PG_PORT are not set";
                return;
            }
        }
        bool skip = false;
        error = Backend::unavailable(skip);
        if (!error.empty()) return;
        scratch_ = odbc::testing::makeScratchFolder();
        tools::PropertyRegistry::install((scratch_ / "properties.xml").wstring());
        backend_.createDatabase(scratch_);
        backend_.writeDsn(scratch_);
        made = true;
    }
    ~ScratchDatabase() {
        if (made) backend_.dropDatabase();
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    // The program folder, as ApplicationData::openDatabase takes it.
    std::wstring folder() const { return scratch_.wstring() + L"/"; }
    // The scratch folder itself, for other desktops' folders beside it.
    const std::filesystem::path& scratch() const { return scratch_; }
    const Backend& backend() const { return backend_; }
    // "SQLite", or "PostgreSQL, through the relay, delay N ms".
    std::string title(std::chrono::milliseconds delay) const {
        return std::string(Backend::name) +
               (relay ? ", through the relay, delay " + std::to_string(delay.count()) + " ms" : "");
    }

    std::unique_ptr<odbc::testing::ServerRelay> relay;
    std::string error;

private:
    Backend backend_;
    std::filesystem::path scratch_;
    bool made = false;
};

}  // namespace qz::bench
