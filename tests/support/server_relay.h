#pragma once
// A relay between the PostgreSQL driver and the server's Unix socket. It
// counts round trips (a request from the client followed by the server's
// answer) and can hold each answer back for a fixed time, so a benchmark on
// one machine shows what a shop's network would cost; and it can break every
// connection it relays at a chosen message of the client's, as a network
// lost at that moment would.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qz::odbc::testing {

class ServerRelay {
public:
    // Where a break falls on the chosen message: before the server gets it,
    // or after the server got it and before its answer reaches the client.
    enum class Cut { beforeServer, beforeAnswer };

    // Listens on <folder>/.s.PGSQL.<port> and relays every connection to
    // <serverFolder>/.s.PGSQL.<port>.
    ServerRelay(const std::filesystem::path& serverFolder, int port,
                std::chrono::microseconds delay = std::chrono::microseconds(0));
    ~ServerRelay();
    ServerRelay(const ServerRelay&) = delete;
    ServerRelay& operator=(const ServerRelay&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    long roundTrips() const { return roundTrips_.load(); }

    // Breaks every connection open at that moment at the message-th message
    // (from 1) that clients send from now on; connections made later are
    // relayed as usual.
    void cutAt(long message, Cut where);
    // Whether the break asked for by cutAt has happened.
    bool hasCut() const { return cut_.load(); }

private:
    void acceptLoop();
    void relay(int client);
    // Counts a client's message: where the break falls on it, if it does.
    std::optional<Cut> cutOnMessage();

    std::filesystem::path serverSocket_;
    std::filesystem::path folder_;
    std::chrono::microseconds delay_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<long> roundTrips_{0};
    std::mutex cutting_;
    long cutMessage_ = 0;  // 0: no break asked for
    long messagesSinceArmed_ = 0;
    Cut cutWhere_ = Cut::beforeServer;
    std::atomic<bool> cut_{false};
    // Raised by each break: a relay started in an earlier generation ends.
    std::atomic<long> generation_{0};
    std::thread acceptor_;
    std::vector<std::thread> relays_;
};

// Puts a relay between the PostgreSQL driver and the cluster the test
// scripts name (QZ_PG_HOST, QZ_PG_PORT), which from then on names the relay's
// folder; none when the cluster is not named.
std::unique_ptr<ServerRelay> relayToCluster(std::chrono::microseconds delay);

}  // namespace qz::odbc::testing
