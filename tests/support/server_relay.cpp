/*
 * Listens on a Unix socket in a temporary folder and passes bytes both ways between its clients
 * and the server's own socket. One thread accepts, and each accepted connection gets a thread that
 * runs until an end closes, the object is destroyed or a break is due. The threads share the
 * round-trip count, the armed break, which a mutex guards, and a generation number through which
 * one connection's break ends the others.
 */
#include "support/server_relay.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace qz::odbc::testing {
namespace {

sockaddr_un addressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The >= keeps room for the terminating zero, which is copied too.
    if (text.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + text);
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

bool sendAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        // May take only part of the data; a closed peer gives an error here instead of SIGPIPE.
        const ssize_t sent = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= sent;
    }
    return true;
}

}  // namespace

ServerRelay::ServerRelay(const std::filesystem::path& serverFolder, int port, std::chrono::microseconds delay)
    : serverSocket_(serverFolder / (".s.PGSQL." + std::to_string(port))), delay_(delay) {
    char pattern[] = "/tmp/qz_relay.XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(folder_ / (".s.PGSQL." + std::to_string(port)));
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0)
        throw std::runtime_error("the relay cannot listen");
    // Started last: the socket already listens, so a client can connect once the constructor
    // returns.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

ServerRelay::~ServerRelay() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    // The acceptor is joined first, because it appends to relays_ without a lock.
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& relay : relays_) relay.join();
    ::close(listener_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void ServerRelay::cutAt(long message, Cut where) {
    std::lock_guard<std::mutex> lock(cutting_);
    cutMessage_ = message;
    messagesSinceArmed_ = 0;
    cutWhere_ = where;
    cut_ = false;
}

std::optional<ServerRelay::Cut> ServerRelay::cutOnMessage() {
    std::lock_guard<std::mutex> lock(cutting_);
    // The count runs over all connections together: after cutAt(3, ...) two messages pass and the
    // third gets the cut, in one thread only, since the zero below disarms it.
    if (cutMessage_ == 0 || ++messagesSinceArmed_ != cutMessage_) return std::nullopt;
    cutMessage_ = 0;
    return cutWhere_;
}

void ServerRelay::acceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        relays_.emplace_back([this, client] { relay(client); });
    }
}

void ServerRelay::relay(int client) {
    // Read before connecting, so that a break during the connect ends this relay as well.
    const long generation = generation_.load();
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(serverSocket_);
    if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(client);
        ::close(server);
        return;
    }
    // A round trip is counted when the server answers after the client spoke;
    // the answer is held back by the delay once per round trip.
    bool clientSpokeLast = false;
    // The break falls on the server's next answer.
    bool cutBeforeAnswer = false;
    bool breaking = false;
    char buffer[65536];
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!stopping_ && generation_.load() == generation) {
        if (::poll(ends, 2, 20) <= 0) continue;
        if (ends[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            // One read counts as one message. Leaving before sendAll means that the server never
            // gets this one.
            if (const auto cut = cutOnMessage()) {
                breaking = *cut == Cut::beforeServer;
                if (breaking) break;
                cutBeforeAnswer = true;
            }
            if (!sendAll(server, buffer, got)) break;
            clientSpokeLast = true;
        }
        if (ends[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
            // An answer read here is dropped when the cut is due, so the client loses it though
            // the server replied.
            breaking = cutBeforeAnswer;
            if (got <= 0 || breaking) break;
            // An answer that arrives in several reads counts and waits once, as the flag falls
            // with the first.
            if (clientSpokeLast) {
                ++roundTrips_;
                clientSpokeLast = false;
                if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
            }
            if (!sendAll(client, buffer, got)) break;
        }
    }
    // The generation rises before cut_ is set, so once hasCut() is true the other relays can
    // already see the change.
    if (breaking) {
        ++generation_;  // the client's other connections go too
        cut_ = true;
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    ::close(server);
}

std::unique_ptr<ServerRelay> relayToCluster(std::chrono::microseconds delay) {
    const char* host = std::getenv("QZ_PG_HOST");
    const char* port = std::getenv("QZ_PG_PORT");
    if (!host || !port) return nullptr;
    // The relay listens under the same port number, so only the host variable has to change. The
    // caller keeps the relay for as long as connections are made, as the variable goes on naming
    // its folder.
    auto relay = std::make_unique<ServerRelay>(host, std::atoi(port), delay);
    ::setenv("QZ_PG_HOST", relay->folder().c_str(), 1);
    return relay;
}

}  // namespace qz::odbc::testing
