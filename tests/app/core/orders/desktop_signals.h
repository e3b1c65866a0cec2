#pragma once
// Signals between the test and its desktop processes, as files in the
// test's folder: each desktop opens the database and its order, says it is
// ready and waits for the test's go, so that what the test does in between
// meets a desktop at work. Every wait has a deadline.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace qz::Tavrin::testing {

class Signals {
public:
    explicit Signals(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void markReady(int desktop) const { raise("ready-" + std::to_string(desktop)); }
    void waitReady(int desktops) const {
        for (int desktop = 0; desktop < desktops; ++desktop) waitFor("ready-" + std::to_string(desktop));
    }
    void go() const { raise("go"); }
    void waitGo() const { waitFor("go"); }
    // Any other signal, by name.
    void raise(const std::string& name) const { std::ofstream(folder_ / name); }
    bool isRaised(const std::string& name) const { return std::filesystem::exists(folder_ / name); }
    void waitFor(const std::string& name) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!isRaised(name)) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no signal " + name);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    std::filesystem::path folder_;
};

}  // namespace qz::Tavrin::testing
