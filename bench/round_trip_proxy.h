#pragma once
// A relay between the PostgreSQL driver and the server's Unix socket that
// counts round trips (a request from the client followed by the server's
// answer) and can hold each answer back for a fixed time, so a benchmark on
// one machine shows what a shop's network would cost.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace qz::bench {

class RoundTripProxy {
public:
    // Listens on <folder>/.s.PGSQL.<port> and relays every connection to
    // <serverFolder>/.s.PGSQL.<port>.
    RoundTripProxy(const std::filesystem::path& serverFolder, int port,
                   std::chrono::microseconds delay);
    ~RoundTripProxy();
    RoundTripProxy(const RoundTripProxy&) = delete;
    RoundTripProxy& operator=(const RoundTripProxy&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    long roundTrips() const { return roundTrips_.load(); }

private:
    void acceptLoop();
    void relay(int client);

    std::filesystem::path serverSocket_;
    std::filesystem::path folder_;
    std::chrono::microseconds delay_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<long> roundTrips_{0};
    std::thread acceptor_;
    std::vector<std::thread> relays_;
};

// Puts a relay between the PostgreSQL driver and the cluster the test
// scripts name (QZ_PG_HOST, QZ_PG_PORT), which from then on names the relay's
// folder; none when the cluster is not named.
std::unique_ptr<RoundTripProxy> relayToCluster(std::chrono::microseconds delay);

}  // namespace qz::bench
