// Times the shipped reports on a large order made in memory: per report the
// input document (in the compact tree a run writes), the transformation (input document included, as a report
// run does it), and the preparation of its page (the preview's printout
// laid out and its pages counted), with the processor time of the run and
// the preparation and the resident memory with the input document alone and
// after the preparation; then prints the peak
// resident memory of the process.
//
//   report_pages_bench [parts] [--dump folder] [--reports folder]
//
// The order has parts in 5 boards with edgings, on average 2.5 pieces each,
// cut in generated patterns of up to three rows. Pattern pictures are drawn
// as crossed boxes: without the program's database the tags find no
// pattern, which changes nothing in the layout. With --dump, each report's
// HTML, its page count, the text of its pages and a checksum of each page
// image go to files in folder, to compare two builds. With --reports, the
// report list and stylesheets come from that folder instead of the sources.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/html/htmprint.h>
#include <wx/html/winpars.h>
#include <wx/init.h>
#include <wx/print.h>

#include "app/core/reports/report.h"
#include "app/core/reports/report_input.h"
#include "app/core/reports/report_list.h"
#include "app/ui/reports/report_tags.h"
#include "persistence/value_registry.h"
#include "pvn/fixtures.h"
#include "tools/text.h"
#include "xml_tools/xml_tools.h"

namespace {

using namespace qz;
using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time of the process so far, user and system, in seconds.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The resident memory of the process now, in megabytes.
long currentRssMb() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

long peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

struct LargeOrder {
    std::shared_ptr<pvn::Order> order = pvn::testing::order();
    std::vector<std::shared_ptr<pvn::Material>> boards;
    std::size_t patterns = 0;
    std::size_t pieces = 0;
};

// Cuts the pieces of one board: rows of one part each, top to bottom, up to
// three rows or the sheet's height.
void cutTask(pvn::OrderTask& task, const std::vector<std::pair<std::shared_ptr<cutting::PartScheme>, int>>& pieces,
             const std::shared_ptr<cutting::SheetScheme>& format, LargeOrder& made) {
    std::size_t next = 0;
    int left = next < pieces.size() ? pieces[0].second : 0;
    while (next < pieces.size()) {
        auto pattern = std::make_shared<cutting::Pattern>(format);
        auto node = pattern->rootNode;
        double height = 0;
        for (int row = 0; row < 3 && next < pieces.size(); ++row) {
            const auto& scheme = pieces[next].first;
            if (height + scheme->getHeight() > format->getHeight() * 0.98) break;
            const int fits = std::max(1, static_cast<int>(format->getWidth() / (scheme->getWidth() + 0.004)));
            const int count = std::min(fits, left);
            node->applyOperation(pattern->tool->hsOperation, scheme->part(), count);
            node = node->lbNode;
            height += scheme->getHeight() + 0.004;
            made.pieces += count;
            left -= count;
            if (left == 0 && ++next < pieces.size()) left = pieces[next].second;
        }
        task.patterns.emplace_back(pattern, 1);
        ++made.patterns;
    }
}

LargeOrder makeOrder(int parts) {
    pvn::testing::setUpModel();
    std::mt19937 random(1);
    const auto between = [&](double low, double high) {
        return std::round(std::uniform_real_distribution<double>(low, high)(random) * 1000) / 1000;
    };
    LargeOrder made;
    made.order->label = L"З-2026/500 <опт> & \"Б\"";
    made.order->customer = L"ООО \"Кухни & шкафы\"";
    const auto tool = cutting::testing::machine(0.004);
    const auto format = cutting::testing::format(tool, 2.75, 1.83);
    std::vector<std::shared_ptr<pvn::Material>> edges;
    for (int m = 0; m < 5; ++m)
        made.boards.push_back(pvn::testing::material(L"ЛДСП " + std::to_wstring(m) + L" 16 мм"));
    for (const wchar_t* name : {L"Кромка ПВХ 2 мм", L"Кромка ПВХ 0,4 мм", L"Кромка АБС 1 мм"})
        edges.push_back(pvn::testing::material(name, false, pvn::Material::edgingClass));
    const auto edge = [&]() -> std::shared_ptr<pvn::Material> {
        const auto pick = random() % 5;
        return pick < edges.size() ? edges[pick] : nullptr;
    };
    for (int p = 0; p < parts; ++p) {
        const auto& board = made.boards[random() % made.boards.size()];
        const double width = between(0.1, 0.9);
        const double height = between(0.1, 0.6);
        auto left = edge(), right = edge(), top = edge(), bottom = edge();
        made.order->addPart(cutting::makePartScheme(L"Д-" + std::to_wstring(p + 1),
                                                    L"Деталь " + std::to_wstring(p % 97), false, width, height),
                            board, left, right, top, bottom, 1 + static_cast<std::int32_t>(random() % 4));
    }
    made.order->rebuildTasks();
    for (const auto& board : made.boards) {
        std::vector<std::pair<std::shared_ptr<cutting::PartScheme>, int>> pieces;
        for (const auto& part : made.order->parts)
            if (part.material == board) pieces.emplace_back(part.partScheme, part.quantity);
        cutTask(*made.order->tasks.at(board), pieces, format, made);
    }
    return made;
}

// What the report page's preview does with the HTML: the printout laid out
// with the report's margins and footer on a page of A4 at the screen's
// resolution, and its pages counted.
class PreparedPage {
    // As the page's own: a page too wide for the paper is shown cut, not refused.
    class ScreenPrintout : public wxHtmlPrintout {
    public:
        using wxHtmlPrintout::wxHtmlPrintout;

    private:
        bool CheckFit(const wxSize&, const wxSize&) const override { return true; }
    };

public:
    PreparedPage(const qz::Tavrin::Report& report, const wxString& html) : printout_(report.label) {
        printout_.SetMargins(static_cast<float>(report.topMargin), static_cast<float>(report.bottomMargin),
                             static_cast<float>(report.leftMargin), static_cast<float>(report.rightMargin), 5.0f);
        printout_.SetHtmlText(html, wxEmptyString, true);
        printout_.SetFooter(report.footerHtml());
        const bool landscape = report.isLandscape();
        const int widthMm = landscape ? 297 : 210, heightMm = landscape ? 210 : 297;
        const int ppi = 96;
        bitmap_.Create(widthMm * ppi * 10 / 254, heightMm * ppi * 10 / 254, 24);
        dc_.SelectObject(bitmap_);
        printout_.SetDC(&dc_);
        printout_.SetPPIScreen(ppi, ppi);
        printout_.SetPPIPrinter(ppi, ppi);
        printout_.SetPageSizePixels(bitmap_.GetWidth(), bitmap_.GetHeight());
        printout_.SetPageSizeMM(widthMm, heightMm);
        printout_.SetPaperRectPixels(wxRect(0, 0, bitmap_.GetWidth(), bitmap_.GetHeight()));
        printout_.OnPreparePrinting();
    }
    ~PreparedPage() { printout_.SetDC(nullptr); }

    int pages() {
        int first = 0, last = 0, from = 0, to = 0;
        printout_.GetPageInfo(&first, &last, &from, &to);
        return last;
    }
    wxImage image(int page) {
        dc_.SetBackground(*wxWHITE_BRUSH);
        dc_.Clear();
        printout_.OnPrintPage(page);
        return bitmap_.ConvertToImage();
    }

private:
    ScreenPrintout printout_;
    wxBitmap bitmap_;
    wxMemoryDC dc_;
};

unsigned long checksum(const wxImage& image) {
    unsigned long sum = 5381;
    const unsigned char* data = image.GetData();
    for (long i = 0; i < 3L * image.GetWidth() * image.GetHeight(); ++i) sum = sum * 33 + data[i];
    return sum;
}

void dump(const std::filesystem::path& folder, const qz::Tavrin::Report& report, const wxString& html,
          PreparedPage& page) {
    std::filesystem::create_directories(folder);
    const std::string name = tools::toNarrow(report.stylesheet);
    std::ofstream(folder / (name + ".html"), std::ios::binary) << html.utf8_string();
    std::ofstream sums(folder / (name + ".pages"));
    sums << "pages " << page.pages() << "\n";
    for (int number = 1; number <= page.pages(); ++number) {
        const wxImage image = page.image(number);
        sums << number << " " << image.GetWidth() << "x" << image.GetHeight() << " " << checksum(image) << "\n";
        if (number <= 2)
            image.SaveFile(wxString::FromUTF8((folder / (name + "-" + std::to_string(number) + ".png")).string()),
                           wxBITMAP_TYPE_PNG);
    }
}

int run(int parts, const std::string& dumpFolder, std::string reportFolder) {
    xml_tools::XMLTools::initialize();
    Tavrin::installReportTags();
    const LargeOrder made = makeOrder(parts);
    std::printf("parts %zu pieces %zu materials %zu patterns %zu\n", made.order->parts.size(), made.pieces,
                made.boards.size(), made.patterns);
    Tavrin::ReportList list;
    if (reportFolder.empty()) reportFolder = (std::filesystem::path(QZ_SOURCE_DIR) / "src/app/core/reports").string();
    list.load(tools::toWide(reportFolder) + L"/", L"reports.xml");
    const auto live = std::make_shared<persistence::WeakControlledValueRegistry>();
    const Tavrin::ReportSource reportSource{made.order, live};
    std::printf("order made: rss-mb %ld, peak-rss-mb %ld\n", currentRssMb(), peakRssMb());
    std::printf("%-16s %8s %8s %8s %8s %6s %9s %7s %7s %7s %8s\n", "report", "input", "run", "count", "total", "pages",
                "html-kb", "in-mb", "rss-mb", "peak-mb", "cpu");
    for (const Tavrin::Report& report : list.reports) {
        long inputRss = 0;
        double input = secondsOf([&] {
            const auto tree = Tavrin::buildInputTree(report, reportSource);
            inputRss = currentRssMb();
        });
        std::wstring text;
        const double cpuBefore = cpuSeconds();
        const double run = secondsOf([&] { text = report.run(reportSource); });
        wxString html;
        std::unique_ptr<PreparedPage> page;
        double count = 0;
        {
            html = text;
            const std::size_t kb = text.size() / 1024;
            std::wstring().swap(text);
            count = secondsOf([&] { page = std::make_unique<PreparedPage>(report, html); });
            std::printf("%-16s %8.3f %8.3f %8.3f %8.3f %6d %9zu %7ld %7ld %7ld %8.3f\n",
                        tools::toNarrow(report.stylesheet).c_str(), input, run, count, run + count, page->pages(),
                        kb, inputRss, currentRssMb(), peakRssMb(), cpuSeconds() - cpuBefore);
            std::fflush(stdout);
        }
        if (!dumpFolder.empty()) dump(dumpFolder, report, html, *page);
    }
    std::printf("peak-rss-mb %ld\n", peakRssMb());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int parts = 5000;
    std::string dumpFolder;
    std::string reportFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dump" && i + 1 < argc) dumpFolder = argv[++i];
        else if (arg == "--reports" && i + 1 < argc) reportFolder = argv[++i];
        else parts = std::atoi(argv[i]);
    }
    wxSetAssertHandler(nullptr);
    wxApp::SetInstance(new wxApp);
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "the toolkit could not start (no display?)\n");
        return 1;
    }
    return run(parts, dumpFolder, reportFolder);
}
