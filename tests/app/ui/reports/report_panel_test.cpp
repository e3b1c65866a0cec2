// The report page under Xvfb: opened from the selector, paged and zoomed by
// keys, drawing the order's patterns as they stand in memory and its part
// edges, keeping the keys of the zoom box, and printed through the
// toolkit's print dialog to a PDF file that shows what the preview shows,
// inside the report's margins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/html/m_templ.h>
#include <wx/html/winpars.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "app/core/reports/report_zoom.h"
#include "app/ui/reports/edges_cell.h"
#include "app/ui/reports/pattern_cell.h"
#include "app/ui/reports/pdf_printing.h"
#include "app/ui/reports/report_page_fixture.h"
#include "cutting/cutting_classes.h"
#include "odbc_persistence/input_serializer.h"
#include "tools/property_registry.h"
#include "support/window_manager.h"
#include "wx/html_window.h"
#include "wx/window_selector.h"

namespace qz::Tavrin::testing {
namespace {

using qz::testing::TempFolder;

// The pages the preview laid out; it lays them out when it first draws one.
int pageCount(ReportPanel& panel) {
    panel.preview().RenderPage(panel.preview().GetCurrentPage());
    return panel.preview().GetMaxPage();
}

// What the preview canvas shows, as the screen has it.
wxImage canvasPicture(ReportPanel& panel) {
    panel.canvas()->Refresh();
    panel.canvas()->Update();
    wx::testing::yieldFor(200);
    const wxSize size = panel.canvas()->GetClientSize();
    wxBitmap picture(size);
    {
        wxClientDC screen(panel.canvas());
        wxMemoryDC memory(picture);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    return picture.ConvertToImage();
}

// Waits for a state with a deadline, letting the toolkit work meanwhile.
bool waitFor(const std::function<bool()>& state, int milliseconds = 2000) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (state()) return true;
        wx::testing::yieldFor(20);
    }
    return state();
}

// The cells of a kind in an HTML window's page, in page order.
template <class Cell>
std::vector<Cell*> cellsOf(wxHtmlCell* cell) {
    std::vector<Cell*> found;
    for (; cell; cell = cell->GetNext()) {
        if (auto* wanted = dynamic_cast<Cell*>(cell)) found.push_back(wanted);
        const auto inner = cellsOf<Cell>(cell->GetFirstChild());
        found.insert(found.end(), inner.begin(), inner.end());
    }
    return found;
}

TEST_F(ReportPageTest, TheSelectorOpensAReportAtItsStoredZoomAndPagesWithinIt) {
    ReportPanel* panel = openReport(L"Карты раскроя");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(frame->GetTitle().ToStdWstring().find(L"Карты раскроя") != std::wstring::npos, true);
    EXPECT_EQ(panel->preview().GetZoom(), 60);
    EXPECT_EQ(panel->zoomBox()->GetValue(), wxS("60%"));
    EXPECT_EQ(panel->pageLabel()->GetLabel(), wxS("#1"));
    EXPECT_EQ(panel->preview().GetPrintDialogData().GetPrintData().GetOrientation(), wxPORTRAIT);

    // The cut maps of two boards take two pages.
    const int pages = pageCount(*panel);
    ASSERT_GE(pages, 2);
    panel->previousPage();
    EXPECT_EQ(panel->preview().GetCurrentPage(), 1);
    EXPECT_EQ(panel->pageLabel()->GetLabel(), wxS("#1"));

    // Right and Left reach the page through the panel's accelerators.
    wx::testing::focusAndYield(panel->canvas());
    wxUIActionSimulator keys;
    keys.Char(WXK_RIGHT);
    EXPECT_TRUE(waitFor([&] { return panel->preview().GetCurrentPage() == 2; }));
    EXPECT_EQ(panel->pageLabel()->GetLabel(), wxS("#2"));
    for (int i = 2; i < pages; ++i) panel->nextPage();
    EXPECT_EQ(panel->preview().GetCurrentPage(), pages);
    panel->nextPage();  // past the last page
    EXPECT_EQ(panel->preview().GetCurrentPage(), pages);
    wx::testing::focusAndYield(panel->canvas());
    keys.Char(WXK_LEFT);
    EXPECT_TRUE(waitFor([&] { return panel->preview().GetCurrentPage() == pages - 1; }));
    EXPECT_EQ(panel->pageLabel()->GetLabel(), pageLabel(pages - 1));
}

TEST_F(ReportPageTest, ZoomTextsApplyAndAreKeptOnlyWhenTheyAreAZoom) {
    ReportPanel* panel = openReport(L"Детали заказа");
    ASSERT_NE(panel, nullptr);
    auto& settings = tools::PropertyRegistry::instance();
    const std::wstring key = L"Детали заказа/zoom";
    settings.section = L"Детали заказа";
    settings.setString(L"zoom", L"");  // absent as far as the page is concerned
    struct Case {
        const wchar_t* typed;
        int zoom;              // in force afterwards
        const wchar_t* kept;   // the setting afterwards
    };
    const Case cases[] = {
        {L"150", 150, L"150"}, {L"80%", 80, L"80"}, {L"5", 80, L"80"},
        {L"abc", 80, L"80"},   {L"201%", 80, L"80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(tools::toNarrow(c.typed));
        panel->zoomBox()->SetValue(c.typed);
        panel->applyZoomText();
        EXPECT_EQ(panel->preview().GetZoom(), c.zoom);
        EXPECT_EQ(panel->zoomBox()->GetValue(), zoomLabel(c.zoom));
        EXPECT_EQ(settings.valueAt(key), c.kept);
    }
    // An empty text changes nothing, not even the box.
    panel->zoomBox()->SetValue(wxEmptyString);
    panel->applyZoomText();
    EXPECT_EQ(panel->preview().GetZoom(), 80);

    // Typed and entered with the keyboard.
    wx::testing::focusAndYield(panel->zoomBox());
    panel->zoomBox()->SelectAll();
    wxUIActionSimulator keys;
    keys.Text("120");
    keys.Char(WXK_RETURN);
    EXPECT_TRUE(waitFor([&] { return panel->preview().GetZoom() == 120; }));
    EXPECT_EQ(settings.valueAt(key), L"120");
    EXPECT_EQ(panel->preview().GetPrintDialogData().GetPrintData().GetOrientation(), wxLANDSCAPE);
}

TEST_F(ReportPageTest, AFailedRunPreviewsItsEscapedErrorPage) {
    const OwnReport own("order-parts", nullptr, "Накладная", "&lt;нет&gt;.xsl", "landscape");
    auto* panel = new ReportPanel(own.report(), frame, *shell);
    const std::wstring html = panel->html().ToStdWstring();
    EXPECT_NE(html.find(L"Невозможно загрузить стиль"), std::wstring::npos);
    EXPECT_NE(html.find(L"&lt;нет&gt;.xsl"), std::wstring::npos);
    EXPECT_EQ(pageCount(*panel), 1);
    EXPECT_EQ(panel->preview().GetPrintDialogData().GetPrintData().GetOrientation(), wxLANDSCAPE);
    EXPECT_EQ(cabinet.order->peekId(), 0);  // nothing of the order was written
    EXPECT_TRUE(messages.messages.empty());
    panel->Destroy();
}

TEST_F(ReportPageTest, APageWiderThanThePaperIsPreviewedWithoutComplaint) {
    // The toolkit would warn in the bar of its own preview frame, which this page has not.
    const std::string wide =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"html\"/><xsl:template match=\"/\"><HTML><BODY>"
        "<TABLE WIDTH=\"3000\" BORDER=\"1\"><TR><TD>Широкая таблица</TD></TR></TABLE>"
        "</BODY></HTML></xsl:template></xsl:stylesheet>";
    const OwnReport own("order-parts", &wide, "Широкий");
    auto* panel = new ReportPanel(own.report(), frame, *shell);
    panel->SetSize(800, 600);
    EXPECT_EQ(pageCount(*panel), 1);  // laid out, checked for its width, and no assertion
    EXPECT_TRUE(messages.messages.empty());
    panel->Destroy();
}

TEST_F(ReportPageTest, AnUnsavedHandEditPreviewsThePatternInMemory) {
    storeCatalogue();
    ASSERT_TRUE(shell->saveOrder()) << (messages.messages.empty() ? std::string()
                                        : tools::toNarrow(messages.messages[0].text));
    const auto& pattern = cabinet.beechTask()->patterns[0].pattern;
    const std::int32_t key = pattern->getId();
    ASSERT_FALSE(pattern->rootNode->lbNode->isLeaf());
    pattern->rootNode->lbNode->clear();  // the shelves and the roof taken out, not saved

    ReportPanel* panel = openReport(L"Карты раскроя");
    ASSERT_NE(panel, nullptr);
    wx::HtmlWindow page(frame, wxSize(800, 600));
    page.SetPage(panel->html());
    const auto cells = cellsOf<PatternViewHtmlCell>(page.GetInternalRepresentation());
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->pattern().get(), pattern.get());
    EXPECT_TRUE(cells[0]->pattern()->rootNode->lbNode->isLeaf());
    EXPECT_EQ(cells[1]->pattern().get(), cabinet.wengeTask()->patterns[0].pattern.get());

    // The stored pattern still has its rows: the page did not read it.
    odbc_persistence::InputODBCSerializer reader(
        shell->getDataConnection(), std::make_shared<persistence::WeakControlledValueRegistry>(), nullptr);
    std::shared_ptr<cutting::Pattern> stored;
    odbc_persistence::loadValue(meta::SPClass<cutting::PatternClass>::instance(), reader, key, &stored);
    shell->getDataConnection().rollback();
    ASSERT_TRUE(stored);
    EXPECT_NE(stored.get(), pattern.get());
    EXPECT_FALSE(stored->rootNode->lbNode->isLeaf());
}

TEST_F(ReportPageTest, ThePreviewDrawsPatternsAndPartEdges) {
    ReportPanel* panel = openReport(L"Карты раскроя");
    ASSERT_NE(panel, nullptr);
    wx::HtmlWindow page(frame, wxSize(800, 600));
    page.SetPage(panel->html());
    for (auto* cell : cellsOf<PatternViewHtmlCell>(page.GetInternalRepresentation()))
        EXPECT_TRUE(cell->pattern());
    panel->zoomBox()->SetValue(wxS("100"));
    panel->applyZoomText();
    // Remnants are filled grey; a crossed box has none.
    const wxImage maps = canvasPicture(*panel);
    EXPECT_GT(pixelsOf(maps, 192, 192, 192), 5000);

    ReportPanel* edges = openReport(L"Кромка деталей");
    ASSERT_NE(edges, nullptr);
    page.SetPage(edges->html());
    const auto edgeCells = cellsOf<PartEdgesViewHtmlCell>(page.GetInternalRepresentation());
    ASSERT_EQ(edgeCells.size(), 2u + 4u);  // the legend's two, then one per part
    EXPECT_EQ(edgeCells[2]->names.left, L"Кромка ПВХ 2 мм");
    EXPECT_EQ(edgeCells[2]->names.right, L"");
    EXPECT_EQ(edgeCells[2]->names.top, L"Кромка ПВХ 0,4 мм");
    EXPECT_EQ(edgeCells[2]->names.context, L"edges");
    // The sides without edging are light grey lines, the only grey of the page.
    EXPECT_GT(pixelsOf(canvasPicture(*edges), 192, 192, 192), 40);
}

// The cuts between parts side by side in the pattern pictures of a preview:
// along each row that crosses a picture (a row with the remnants' grey),
// a short run of other pixels between two runs of the parts' white fill.
// A run found at the same place in many rows one under the other is a cut;
// its faintness is the lightest of its darkest pixels, row by row.
struct CutsSeen {
    int cuts = 0;
    int faintest = 0;  // 0 black .. 255 white
};

CutsSeen cutsBetweenParts(const wxImage& image) {
    constexpr int minFill = 4;        // pixels of white on each side
    constexpr int maxCut = 6;         // pixels of the cut itself
    constexpr int minCutRows = 15;    // taller than a line of a label
    const auto white = [&](int x, int y) {
        return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
    };
    const auto grey = [&](int x, int y) {
        return image.GetRed(x, y) == 192 && image.GetGreen(x, y) == 192 && image.GetBlue(x, y) == 192;
    };
    const auto darkness = [&](int x, int y) {
        return std::min({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)});
    };
    // Per column, the run of rows in which a cut was seen there, and its faintness.
    struct Track {
        int rows = 0;
        int faintest = 0;
        int lastRow = -2;
    };
    std::map<int, Track> tracks;
    CutsSeen seen;
    for (int y = 0; y < image.GetHeight(); ++y) {
        int greys = 0;
        for (int x = 0; x < image.GetWidth(); ++x) greys += grey(x, y);
        if (greys < 20) continue;
        for (int x = minFill; x + maxCut + minFill < image.GetWidth(); ++x) {
            bool fillBefore = true;
            for (int i = 1; i <= minFill; ++i) fillBefore = fillBefore && white(x - i, y);
            if (!fillBefore || white(x, y) || grey(x, y)) continue;
            int end = x;
            int darkest = 255;
            while (end < x + maxCut && !white(end, y) && !grey(end, y)) darkest = std::min(darkest, int(darkness(end++, y)));
            bool fillAfter = true;
            for (int i = 0; i < minFill; ++i) fillAfter = fillAfter && white(end + i, y);
            if (!fillAfter) continue;
            Track& track = tracks[x];
            if (track.lastRow != y - 1) track = Track{};
            track.faintest = std::max(track.faintest, darkest);
            track.lastRow = y;
            if (++track.rows == minCutRows) ++seen.cuts;
            if (track.rows >= minCutRows) seen.faintest = std::max(seen.faintest, track.faintest);
            x = end;
        }
    }
    return seen;
}

// At the default zoom and at full size the parts' outlines are drawn black,
// as the printout draws them, however fine a line the page's scale makes.
TEST_F(ReportPageTest, ThePreviewShowsTheCutsBetweenPartsAtEveryZoom) {
    ReportPanel* panel = openReport(L"Карты раскроя");
    ASSERT_NE(panel, nullptr);
    for (const wchar_t* zoom : {L"60", L"100"}) {
        SCOPED_TRACE(tools::toNarrow(zoom));
        panel->zoomBox()->SetValue(zoom);
        panel->applyZoomText();
        // The page is painted again at the new zoom in the toolkit's own
        // time: look until the cuts show, or the deadline passes.
        CutsSeen seen;
        wx::testing::waitUntil([&] {
            seen = cutsBetweenParts(canvasPicture(*panel));
            return seen.cuts >= 2 && seen.faintest <= 128;
        });
        EXPECT_GE(seen.cuts, 2);
        EXPECT_LE(seen.faintest, 128);
    }
}

// Report items opened one after another with the real mouse: only the item
// of the page shown is marked; those visited before show no frame.
TEST_F(ReportPageTest, OnlyTheCurrentReportItemIsMarkedInTheSelector) {
    const auto button = [&](std::size_t report) {
        return dynamic_cast<wx::FlatButton*>(frame->selector()->FindWindow(*commands::reportItemId(report)));
    };
    const auto cornerPixel = [](wx::FlatButton* item) {
        item->Refresh();
        item->Update();
        wx::testing::yieldFor(50);
        wxBitmap picture(2, 2);
        {
            wxClientDC screen(item);
            wxMemoryDC memory(picture);
            memory.Blit(0, 0, 2, 2, &screen, 0, 0);
        }
        const wxImage image = picture.ConvertToImage();
        return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
    };
    wx::testing::ScopedWindowManager manager;
    ASSERT_TRUE(manager.running());
    frame->Raise();
    wx::testing::yieldFor(300);
    const std::size_t reports = shell->getReportList().reports.size();
    ASSERT_GE(reports, 3u);
    for (std::size_t report = 0; report < reports; ++report) {
        ASSERT_NE(button(report), nullptr);
        wx::testing::clickAt(wx::testing::screenCentre(button(report)));
        ASSERT_TRUE(waitFor([&] { return button(report)->isSelected(); }, 5000));
        wx::testing::yieldFor(200);
    }
    // Off the selector, into the page, where X shows the frame now.
    wx::testing::movePointer(frame->ClientToScreen(wxPoint(600, 400)));
    wx::testing::yieldFor(200);
    const wxColour ground = frame->selector()->GetBackgroundColour();
    for (std::size_t report = 0; report + 1 < reports; ++report) {
        SCOPED_TRACE(report);
        EXPECT_FALSE(button(report)->isSelected());
        EXPECT_FALSE(button(report)->isHover());
        EXPECT_EQ(cornerPixel(button(report)), ground);
    }
    EXPECT_NE(cornerPixel(button(reports - 1)), ground);
}

// The words of a text, split at white space: a printed header may wrap.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The texts of the page's header cells, as the report's HTML has them.
std::vector<std::string> headerTexts(const wxString& html) {
    std::vector<std::string> texts;
    const std::string page = html.ToStdString(wxConvUTF8);
    for (std::size_t at = page.find("<TH"); at != std::string::npos; at = page.find("<TH", at + 1)) {
        const std::size_t start = page.find('>', at) + 1;
        const std::size_t end = page.find("</TH>", start);
        std::string text = page.substr(start, end - start);
        // Markup inside a header cell is no text of the page.
        for (std::size_t tag = text.find('<'); tag != std::string::npos; tag = text.find('<'))
            text.erase(tag, text.find('>', tag) - tag + 1);
        texts.push_back(text);
    }
    return texts;
}

TEST_F(ReportPageTest, EachReportPrintedThroughTheToolkitShowsWhatItsPreviewShows) {
    for (const wchar_t* label : {L"Сводка заказа", L"Детали заказа", L"Карты раскроя", L"Кромка деталей"}) {
        SCOPED_TRACE(tools::toNarrow(label));
        ReportPanel* panel = openReport(label);
        ASSERT_NE(panel, nullptr);
        TempFolder folder;
        const PrintedPdf printed = printThroughDialog(*panel, folder);
        ASSERT_TRUE(printed.printed);
        EXPECT_EQ(printed.pages, pageCount(*panel));

        const auto headers = headerTexts(panel->html());
        ASSERT_FALSE(headers.empty());
        for (const std::string& header : headers)
            for (const std::string& word : wordsOf(header))
                EXPECT_NE(printed.text.find(word), std::string::npos) << "header word " << word;
        EXPECT_NE(printed.text.find("З-2026/117"), std::string::npos);  // the order's own data
        EXPECT_NE(printed.text.find(tools::toNarrow(label) + ", "), std::string::npos);  // the footer

        // The page is white where the preview is: the header rows' grey
        // stays in them, and the body is not filled with it.
        const wxImage firstPage(wxString::FromUTF8(printed.firstPagePicture), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(firstPage.IsOk());
        const int area = firstPage.GetWidth() * firstPage.GetHeight();
        EXPECT_GT(pixelsOf(firstPage, 255, 255, 255), area / 2);
        EXPECT_LT(pixelsOf(firstPage, 0xE0, 0xE0, 0xE0), area / 10);
    }
}

// Every shipped report printed keeps the margins of its list on both sides
// of every page, so a printer's own margin cuts nothing: its table, text
// and footer start no nearer the left edge than the left margin and end no
// nearer the right edge than the right one (half a millimetre for the
// table's lines).
TEST_F(ReportPageTest, EachPrintedReportStaysInsideItsMarginsOnBothSides) {
    constexpr double lineTolerance = 0.5;
    for (const Report& report : shell->getReportList().reports) {
        SCOPED_TRACE(tools::toNarrow(report.label));
        ReportPanel* panel = openReport(report.label);
        ASSERT_NE(panel, nullptr);
        TempFolder folder;
        const PrintedPdf printed = printThroughDialog(*panel, folder);
        ASSERT_TRUE(printed.printed);
        const auto pages = printedSideMargins(printed, folder);
        ASSERT_EQ(static_cast<int>(pages.size()), printed.pages);
        for (std::size_t page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            EXPECT_GE(pages[page].left, report.leftMargin - lineTolerance);
            EXPECT_GE(pages[page].right, report.rightMargin - lineTolerance);
        }
    }
}

// The printouts lay the page's text out and keep only its cells: a second
// print of the same page lays it out again from the page's one copy.
TEST_F(ReportPageTest, APagePrintedTwicePrintsTheSamePages) {
    ReportPanel* panel = openReport(L"Детали заказа");
    ASSERT_NE(panel, nullptr);
    TempFolder first, second;
    const PrintedPdf once = printThroughDialog(*panel, first);
    const PrintedPdf again = printThroughDialog(*panel, second);
    ASSERT_TRUE(once.printed);
    ASSERT_TRUE(again.printed);
    EXPECT_EQ(once.pages, pageCount(*panel));
    EXPECT_EQ(again.pages, once.pages);
    EXPECT_EQ(again.text, once.text);
    EXPECT_NE(again.text.find("З-2026/117"), std::string::npos);
}

TEST_F(ReportPageTest, PrintedCutMapsCarryThePartLabelsAndTheRemnants) {
    ReportPanel* panel = openReport(L"Карты раскроя");
    ASSERT_NE(panel, nullptr);
    TempFolder folder;
    const PrintedPdf printed = printThroughDialog(*panel, folder);
    ASSERT_TRUE(printed.printed);
    for (const char* label : {"[720x560]", "[564x500]", "[600x560]", "[716x396]"})
        EXPECT_NE(printed.text.find(label), std::string::npos) << label;
    const wxImage firstPage(wxString::FromUTF8(printed.firstPagePicture), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(firstPage.IsOk());
    EXPECT_GT(pixelsOf(firstPage, 192, 192, 192), 5000);  // the remnants of the first map
}

TEST_F(ReportPageTest, TheZoomBoxKeepsTheArrowKeysWhileThePageTakesThemElsewhere) {
    ReportPanel* panel = openReport(L"Карты раскроя");
    ASSERT_NE(panel, nullptr);
    ASSERT_GE(pageCount(*panel), 2);
    wx::testing::focusAndYield(panel->zoomBox());
    panel->zoomBox()->SetValue(wxS("60%"));
    panel->zoomBox()->SetInsertionPointEnd();
    wxUIActionSimulator keys;
    keys.Char(WXK_LEFT);
    keys.Char(WXK_BACK);
    keys.Text("5");
    keys.Char(WXK_RIGHT);
    keys.Char(WXK_RETURN);
    EXPECT_TRUE(waitFor([&] { return panel->preview().GetZoom() == 65; }))
        << panel->zoomBox()->GetValue();
    EXPECT_EQ(panel->preview().GetCurrentPage(), 1);

    wx::testing::focusAndYield(panel->canvas());
    keys.Char(WXK_RIGHT);
    EXPECT_TRUE(waitFor([&] { return panel->preview().GetCurrentPage() == 2; }));
}

// The keys the toolkit's canvas would pass to a preview frame's bar (this
// page has none) leave the page as it was.
TEST_F(ReportPageTest, PreviewFrameKeysOnTheCanvasLeaveThePageAsItWas) {
    ReportPanel* panel = openReport(L"Карты раскроя");
    ASSERT_NE(panel, nullptr);
    ASSERT_GE(pageCount(*panel), 2);
    wx::testing::focusAndYield(panel->canvas());
    const int zoom = panel->preview().GetZoom();
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    keys.Char('+');
    keys.Char('-');
    keys.Char(WXK_END, wxMOD_CONTROL);
    keys.Char(WXK_PAGEDOWN, wxMOD_CONTROL);
    wxYield();
    EXPECT_EQ(panel->preview().GetZoom(), zoom);
    EXPECT_EQ(panel->preview().GetCurrentPage(), 1);
    keys.Char(WXK_RIGHT);
    EXPECT_TRUE(waitFor([&] { return panel->preview().GetCurrentPage() == 2; }));
}

// Notes whether the program is busy when a page is laid out with it.
class BusyProbe : public wxHtmlWinTagHandler {
public:
    static inline int seen = 0;
    static inline bool busy = false;
    static inline std::wstring status;
    static inline wxFrame* frame = nullptr;  // whose status bar is read

    wxString GetSupportedTags() override { return wxS("BUSYPROBE"); }
    bool HandleTag(const wxHtmlTag&) override {
        ++seen;
        busy = wxIsBusy();
        status = frame->GetStatusBar()->GetStatusText(0).ToStdWstring();
        return false;
    }
};

class BusyProbeModule : public wxHtmlTagsModule {
public:
    void FillHandlersTable(wxHtmlWinParser* parser) override { parser->AddTagHandler(new BusyProbe); }
};

TEST_F(ReportPageTest, ThePreviewIsLaidOutBehindTheBusyCursorAndTheStatusMessage) {
    BusyProbeModule probes;
    wxHtmlWinParser::AddModule(&probes);
    const std::string probed =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"html\"/><xsl:template match=\"/\"><HTML><BODY>"
        "<P>Проба</P><BUSYPROBE/></BODY></HTML></xsl:template></xsl:stylesheet>";
    const OwnReport own("order-parts", &probed, "Проба");
    frame->SetStatusText(L"Готово");
    BusyProbe::seen = 0;
    BusyProbe::frame = frame;
    auto* panel = new ReportPanel(own.report(), frame, *shell);
    const int seenInConstruction = BusyProbe::seen;
    wxHtmlWinParser::RemoveModule(&probes);
    EXPECT_GE(seenInConstruction, 1);
    EXPECT_TRUE(BusyProbe::busy);
    EXPECT_EQ(BusyProbe::status, L"Формирование отчета...");
    EXPECT_FALSE(wxIsBusy());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxS("Готово"));
    panel->Destroy();
}

}  // namespace
}  // namespace qz::Tavrin::testing
