// Times the refusal of task files of the previous version that hold what
// no task file holds, as the program imports them (read without a tree):
// for each kind a file of the given size is written to a temporary folder
// and imported in a process of its own, which prints one line: the kind,
// the file's megabytes, the wall seconds of the import, the peak memory of
// the process and its memory before the import (megabytes), and the start
// of the error's text.
//
//   task_file_limits_bench [megabytes]   (default 255)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/core/imports/v1_fixtures.h"
#include "app/core/imports/v1_task_file.h"
#include "cutting/cutting_classes.h"
#include "pvn/order.h"
#include "pvn/pvn_classes.h"
#include "tools/property_registry.h"
#include "tools/text.h"

namespace {

using namespace qz;
using Tavrin::testing::V1Task;

constexpr const char* marker = "@@filler@@";

// A file of about size bytes: the task's text with its marker replaced by
// piece repeated, then closing (written as it is made, never held whole).
void writeTask(const std::filesystem::path& file, const V1Task& task, std::uint64_t size,
               const std::string& piece, const std::string& closing = "") {
    const std::string text = task.text();
    const auto at = text.find(marker);
    std::ofstream out(file, std::ios::binary);
    out << text.substr(0, at);
    const std::uint64_t pieces = size / (piece.size() + closing.size());
    std::string block;
    for (int i = 0; i < 4096; ++i) block += piece;
    for (std::uint64_t written = 0; written < pieces;) {
        const std::uint64_t count = std::min<std::uint64_t>(4096, pieces - written);
        out.write(block.data(), static_cast<std::streamsize>(count * piece.size()));
        written += count;
    }
    if (!closing.empty()) {
        block.clear();
        for (int i = 0; i < 4096; ++i) block += closing;
        for (std::uint64_t written = 0; written < pieces;) {
            const std::uint64_t count = std::min<std::uint64_t>(4096, pieces - written);
            out.write(block.data(), static_cast<std::streamsize>(count * closing.size()));
            written += count;
        }
    }
    if (at != std::string::npos) out << text.substr(at + std::string(marker).size());
}

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Imports the file in a child process, which prints the figures.
void importApart(const char* kind, const std::filesystem::path& file) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        const double before = residentMegabytes();
        const auto started = std::chrono::steady_clock::now();
        std::string outcome = "imported";
        try {
            pvn::Order order;
            Tavrin::importV1File(order, tools::toWide(file.string()));
        } catch (const std::exception& error) {
            outcome = error.what();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const std::string path = file.string();
        for (auto at = outcome.find(path); at != std::string::npos; at = outcome.find(path))
            outcome.replace(at, path.size(), file.filename().string());
        std::printf("%s %.0f MB: %.3f s, peak %.1f MB (before %.1f MB): %.200s\n", kind,
                    static_cast<double>(std::filesystem::file_size(file)) / (1 << 20),
                    took.count(), static_cast<double>(usage.ru_maxrss) / 1024.0, before,
                    outcome.c_str());
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t size = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 255) << 20;
    cutting::registerClasses();
    pvn::registerClasses();
    tools::PropertyRegistry::install(L"/nonexistent/task-file-limits-bench/properties.xml");
    const auto folder = std::filesystem::temp_directory_path() /
                        ("task_file_limits_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "task.tv";

    struct Kind {
        const char* name;
        std::function<void(V1Task&)> change;
        std::string piece;
        std::string closing;
    };
    const Kind kinds[] = {
        {"deep", [](V1Task& t) { t.details[0].rotable = marker; }, "<a>", "</a>"},
        {"long-name", [](V1Task& t) { t.name = std::string("'") + marker + "'"; }, "x", ""},
        {"name-in-pieces", [](V1Task& t) { t.name = std::string("'") + marker + "'"; },
         "abcdefg<b/>", ""},
        {"long-tag", [](V1Task& t) { t.details[1].id = std::string("<") + marker + "/>"; }, "x",
         ""},
        {"long-key", [](V1Task& t) { t.details[1].key = marker; }, "x", ""},
        {"details-size", [](V1Task& t) { t.detailsSize = "2147483647"; }, "", ""},
    };
    for (const auto& kind : kinds) {
        V1Task task;
        kind.change(task);
        if (kind.piece.empty()) {
            std::ofstream(file, std::ios::binary) << task.text();
        } else {
            writeTask(file, task, size, kind.piece, kind.closing);
        }
        importApart(kind.name, file);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
