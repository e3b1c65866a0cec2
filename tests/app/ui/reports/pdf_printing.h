#pragma once
// Prints a report page through the toolkit's own printing, as a user does
// with "Print to File": the GTK print dialog opens with that printer and a
// PDF file chosen in its settings, and Enter accepts it; GTK then drives the
// printout page by page on its own printer context. (Without its dialog GTK
// looks only among real printers, never at "Print to File".) Needs a window
// manager for the dialog's focus and, to look at the file, poppler-utils.
// The side margins of the printed pages are measured on pictures of them.
#include <dlfcn.h>

#include <wx/gtk/print.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ui/reports/report_panel.h"
#include "support/window_manager.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin::testing {

// Sets one key of the GTK print settings that wx keeps for data. The GTK
// development headers are not installed: the function is found in the
// toolkit the program already runs on.
inline bool setGtkPrintSetting(wxPrintData& data, const char* key, const std::string& value) {
    using SetSetting = void (*)(GtkPrintSettings*, const char*, const char*);
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    auto set = reinterpret_cast<SetSetting>(dlsym(RTLD_DEFAULT, "gtk_print_settings_set"));
    if (!native || !native->GetPrintConfig() || !set) return false;
    set(native->GetPrintConfig(), key, value.c_str());
    return true;
}

struct PrintedPdf {
    bool printed = false;  // the toolkit reported the printing done
    int pages = 0;
    std::string pdf;
    std::string text;              // pdftotext of the whole file
    std::string firstPagePicture;  // a PNG of the first page, 96 pixels to the inch
};

// Prints the panel's report with its own print command to folder/name.pdf,
// accepting the print dialog with Enter; its text and first page are read
// back with poppler-utils.
inline PrintedPdf printThroughDialog(ReportPanel& panel, const qz::testing::TempFolder& folder,
                                     const std::string& name = "report") {
    PrintedPdf result;
    result.pdf = folder.file(name + ".pdf").string();
    wxPrintData& data = panel.preview().GetPrintDialogData().GetPrintData();
    data.SetPrinterName(wxS("Print to File"));
    if (!setGtkPrintSetting(data, "output-uri", "file://" + result.pdf) ||
        !setGtkPrintSetting(data, "output-file-format", "pdf")) {
        ADD_FAILURE() << "no GTK print settings";
        return result;
    }
    const wx::testing::ScopedWindowManager windowManager;
    // Enter until the dialog has the focus and takes it; Escape when it never
    // does, so that a lost dialog fails the test instead of holding it.
    int ticks = 0;
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) {
        wxUIActionSimulator keys;
        keys.Char(++ticks < 40 ? WXK_RETURN : WXK_ESCAPE);
    });
    answer.Start(500);
    panel.print();
    answer.Stop();
    result.printed = wxPrinter::GetLastError() == wxPRINTER_NO_ERROR;

    const std::string text = folder.file(name + ".txt").string();
    const std::string picture = folder.file(name + "-page").string();
    EXPECT_EQ(std::system(("pdftotext -enc UTF-8 '" + result.pdf + "' '" + text + "'").c_str()), 0)
        << "poppler-utils (pdftotext) is needed, and the PDF file";
    std::ifstream in(text, std::ios::binary);
    result.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // pdftotext ends every page with a form feed.
    for (const char c : result.text) result.pages += c == '\f';
    EXPECT_EQ(std::system(("pdftoppm -png -r 96 -f 1 -l 1 -singlefile '" + result.pdf + "' '" +
                           picture + "'").c_str()),
              0);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    result.firstPagePicture = picture + ".png";
    return result;
}

// What a printed page leaves white on its left and right, in millimetres:
// from the paper's edge to the first and from the last column with ink.
struct SideMargins {
    double left = 0;
    double right = 0;
};

// The side margins of every page of a printed PDF file, read from pictures
// of its pages (pdftoppm, 72 pixels to the inch: a pixel is a point).
inline std::vector<SideMargins> printedSideMargins(const PrintedPdf& printed,
                                                   const qz::testing::TempFolder& folder) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    constexpr double millimetresPerPixel = 25.4 / 72;
    std::vector<SideMargins> margins;
    for (int page = 1; page <= printed.pages; ++page) {
        const std::string picture = folder.file("margins-" + std::to_string(page)).string();
        const std::string number = std::to_string(page);
        EXPECT_EQ(std::system(("pdftoppm -png -r 72 -f " + number + " -l " + number + " -singlefile '" +
                               printed.pdf + "' '" + picture + "'").c_str()),
                  0);
        const wxImage image(wxString::FromUTF8(picture + ".png"), wxBITMAP_TYPE_PNG);
        if (!image.IsOk()) {
            ADD_FAILURE() << "no picture of page " << page;
            continue;
        }
        // Ink: anything darker than the faintest grey the reports fill with.
        const auto inked = [&image](int x) {
            for (int y = 0; y < image.GetHeight(); ++y)
                if (image.GetRed(x, y) < 0xD0 || image.GetGreen(x, y) < 0xD0 || image.GetBlue(x, y) < 0xD0)
                    return true;
            return false;
        };
        int first = 0, last = image.GetWidth() - 1;
        while (first < image.GetWidth() && !inked(first)) ++first;
        while (last > first && !inked(last)) --last;
        margins.push_back({first * millimetresPerPixel, (image.GetWidth() - 1 - last) * millimetresPerPixel});
    }
    return margins;
}

}  // namespace qz::Tavrin::testing
