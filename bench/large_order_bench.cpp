// A large order through the program's own code on SQLite: boards, a machine
// and stock stored as the catalogues store them; parts brought in by the
// delimited text import; every task cut by the optimiser's run; the order
// saved, then opened afresh, shown and saved again as a user would. Prints
// one line per figure, name first, seconds (or megabytes) second, and for
// the open and the saves the statements run third.
//
//   large_order_bench [parts]      (5,000 parts in 5 boards by default)
//
// Each step's processor time (user and system, from getrusage) follows in
// parentheses: on a shared machine it varies less than the wall time.
//
// Under valgrind --tool=callgrind --instr-atstart=no, QZ_BENCH_PROFILE=<figure>
// instruments that figure's step alone; the run ends after it.
// QZ_BENCH_LAST=<figure> ends the run after that figure (for perf record).
// Runs on a display (bench/run_large_order_bench.sh starts a private Xvfb).
#include <sys/resource.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "app/core/database/application_data.h"
#include "app/core/imports/delimited_text.h"
#include "app/core/optimisation/algorithm_options.h"
#include "app/core/optimisation/optimisation_run.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/cut_map/order_task_panel.h"
#include "app/ui/orders/order_pages.h"
#include "app/ui/pages/program_pages.h"
#include "app/ui/reports/report_panel.h"
#include "app/ui/shell/application_shell.h"
#include "app/ui/shell/main_frame.h"
#include "cutting/cutting_classes.h"
#include "cutting/sheet_scheme.h"
#include "cutting/tool.h"
#include "meta/pointer_class.h"
#include "odbc/transaction.h"
#include "odbc_persistence/output_serializer.h"
#include "pvn/catalogue.h"
#include "pvn/order.h"
#include "pvn/order_task.h"
#include "pvn/pvn_classes.h"
#include "pvn/sheet_balance.h"
#include "large_order.h"
#include "support/odbc_backend.h"
#include "tools/process_monitor.h"
#include "tools/property_registry.h"
#include "wx/message_sink.h"

namespace {

using namespace qz;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Boxes and questions go to standard error; a question is answered No.
class PrintingSink : public wx::IMessageSink {
public:
    void show(const std::wstring& title, const std::wstring& text, wx::MessageIcon) override {
        std::fprintf(stderr, "box \"%ls\": %ls\n", title.c_str(), text.c_str());
    }
    bool askYesNo(const std::wstring& title, const std::wstring& question, bool) override {
        std::fprintf(stderr, "question \"%ls\": %ls\n", title.c_str(), question.c_str());
        return false;
    }
};

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Lets the toolkit handle what is pending (layout, paint) before a clock stops.
void settle(wxWindow* window) {
    window->Refresh();
    window->Update();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
}

struct Figure {
    double seconds = 0;
    double cpuSeconds = 0;
    std::size_t statements = 0;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool named(const char* variable, const char* name) {
    const char* value = std::getenv(variable);
    return value && std::string(value) == name;
}

// The step of the figure named by QZ_BENCH_PROFILE runs instrumented under callgrind.
Figure measure(const char* name, const std::function<void()>& work) {
    const bool instrumented = named("QZ_BENCH_PROFILE", name);
    odbc::testing::LogWatch log;
    if (instrumented) CALLGRIND_START_INSTRUMENTATION;
    const double cpuStart = cpuSeconds();
    const auto start = Clock::now();
    work();
    Figure figure;
    figure.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figure.cpuSeconds = cpuSeconds() - cpuStart;
    if (instrumented) {
        CALLGRIND_STOP_INSTRUMENTATION;
        // The steps after the profiled one would only lengthen the run.
        std::printf("%s profiled in %.3f s\n", name, figure.seconds);
        std::fflush(stdout);
        std::_Exit(0);
    }
    figure.statements = log.statementLines().size();
    return figure;
}

void print(const char* name, const Figure& figure, bool withStatements) {
    if (withStatements)
        std::printf("%-20s %8.3f %8zu  (cpu %.3f)\n", name, figure.seconds, figure.statements, figure.cpuSeconds);
    else
        std::printf("%-20s %8.3f           (cpu %.3f)\n", name, figure.seconds, figure.cpuSeconds);
    std::fflush(stdout);
    if (named("QZ_BENCH_LAST", name)) std::_Exit(0);
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::size_t importParts(Tavrin::ApplicationShell& shell, pvn::Order& order, int count) {
    return bench::importLargeOrderParts(order, count, [&shell](const std::wstring& code) {
        return shell.orders().findMaterialByExternalLabel(code);
    });
}

int reportIndex(Tavrin::ApplicationShell& shell, const std::wstring& label) {
    const auto& reports = shell.getReportList().reports;
    for (std::size_t i = 0; i < reports.size(); ++i)
        if (reports[i].label == label) return static_cast<int>(i);
    return -1;
}

int run(int parts) {
    using namespace Tavrin;
    cutting::registerClasses();
    pvn::registerClasses();
    const fs::path scratch = odbc::testing::makeScratchFolder();
    tools::PropertyRegistry::install((scratch / "properties.xml").wstring());
    odbc::testing::SqliteBackend backend;
    backend.createDatabase(scratch);
    backend.writeDsn(scratch);
    PrintingSink sink;
    wx::ScopedMessageSink sinkInstalled(sink);

    auto shell = std::make_unique<ApplicationShell>(scratch.wstring() + L"/");
    shell->openDatabase();
    const fs::path reports = fs::path(QZ_SOURCE_DIR) / "src" / "app" / "core" / "reports";
    shell->getReportList().load(reports.wstring() + L"/", L"reports.xml");
    bench::storeLargeOrderCatalogue(shell->data());
    shell->newOrder();

    // The order: imported, cut, saved, then dropped from memory.
    std::int32_t key = 0;
    {
        auto order = shell->getCurrentOrder();
        order->label = L"Большой заказ";
        if (importParts(*shell, *order, parts) != static_cast<std::size_t>(parts)) {
            std::fprintf(stderr, "the import did not bring every part\n");
            return 1;
        }
        const std::wstring error = bench::cutLargeOrder(
            order, [&](const auto& material) { return shell->orders().loadFreeSheetBalances(material); });
        if (!error.empty()) {
            std::fprintf(stderr, "cutting failed: %ls\n", error.c_str());
            return 1;
        }
        if (!shell->saveOrder()) return 1;
        key = order->getId();
        shell->newOrder();
    }

    auto* frame = new TavrinMainFrame(*shell, supplyProgramWindows(*shell));
    shell->setMainFrame(frame);
    frame->SetSize(1100, 800);
    frame->Show();
    settle(frame);

    print("open", measure("open", [&] { shell->openOrder(key); }), true);
    const auto order = shell->getCurrentOrder();
    if (order->getId() != key || order->parts.size() != static_cast<std::size_t>(parts)) {
        std::fprintf(stderr, "the order did not open\n");
        return 1;
    }
    print("content-page", measure("content-page", [&] {
              frame->showPage(commands::orderContent);
              settle(frame);
          }),
          false);
    auto& changed = order->parts[order->parts.size() / 2];
    print("save-small-change", measure("save-small-change", [&] {
              changed.setQuantity(changed.quantity + 1);
              shell->saveOrder();
          }),
          true);
    frame->updateTaskItems();
    print("cut-map-page", measure("cut-map-page", [&] {
              frame->showPage(*commands::taskItemId(0));
              settle(frame);
          }),
          false);
    print("save-after-page", measure("save-after-page", [&] { shell->saveOrder(); }), true);
    const std::pair<const char*, const wchar_t*> shown[] = {{"report-summary", L"Сводка заказа"},
                                                            {"report-parts", L"Детали заказа"},
                                                            {"report-cutmaps", L"Карты раскроя"},
                                                            {"report-edges", L"Кромка деталей"}};
    for (const auto& [name, label] : shown) {
        const int index = reportIndex(*shell, label);
        if (index < 0) {
            std::fprintf(stderr, "no report \"%ls\"\n", label);
            return 1;
        }
        print(name, measure(name, [&] {
                  frame->showPage(*commands::reportItemId(static_cast<std::size_t>(index)));
                  settle(frame);
              }),
              false);
    }
    std::printf("%-20s %8.1f\n", "peak-rss-mb", peakMegabytes());

    pvn::Order imported;
    std::size_t importedParts = 0;
    print("import-10000-lines", measure("import-10000-lines", [&] { importedParts = importParts(*shell, imported, 10000); }), false);
    if (importedParts != 10000) {
        std::fprintf(stderr, "the import of 10,000 lines brought %zu parts\n", importedParts);
        return 1;
    }

    frame->Destroy();
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int parts = argc > 1 ? std::atoi(argv[1]) : 5000;
    if (parts <= 0) {
        std::fprintf(stderr, "usage: large_order_bench [parts]\n");
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "large_order_bench needs a display (bench/run_large_order_bench.sh starts one)\n");
        return 2;
    }
    wxApp::SetInstance(new BenchApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "wx could not start\n");
        return 1;
    }
    int status = 1;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        status = run(parts);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
