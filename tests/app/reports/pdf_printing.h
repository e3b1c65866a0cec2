#pragma once
// Prints a printout to a PDF file the way the print dialog's "print to
// file" does, without a dialog or a printer: page by page onto a graphics
// device context over a cairo PDF surface, 72 pixels to the inch. Needs
// libcairo2-dev and, to look at a page, poppler-utils.
#include <cairo-pdf.h>

#include <wx/print.h>  // before the graphics headers, which test the set-up it brings
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <cstdlib>
#include <string>

#include <wx/image.h>

#include "app/reports/report_panel.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin::testing {

// A context made over a cairo surface does not know its size, which the
// printout reads to scale the page: it is told, through the members that
// the renderer's own contexts set.
struct GraphicsContextSize : wxGraphicsContext {
    static void set(wxGraphicsContext& context, double width, double height) {
        context.*(&GraphicsContextSize::m_width) = width;
        context.*(&GraphicsContextSize::m_height) = height;
    }
};

// Returns the number of pages printed; A4, turned for landscape.
inline int printToPdf(wxPrintout& printout, const std::string& path, bool landscape) {
    const double a4Width = 595.276, a4Height = 841.89;  // points
    const double width = landscape ? a4Height : a4Width;
    const double height = landscape ? a4Width : a4Height;
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
    cairo_t* cairo = cairo_create(surface);
    int printed = 0;
    {
        wxGraphicsContext* context =
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cairo);
        GraphicsContextSize::set(*context, width, height);
        wxGCDC dc(context);  // owns the context
        printout.SetDC(&dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(72, 72);
        printout.SetPageSizePixels(static_cast<int>(width), static_cast<int>(height));
        printout.SetPageSizeMM(landscape ? 297 : 210, landscape ? 210 : 297);
        printout.SetPaperRectPixels(wxRect(0, 0, static_cast<int>(width), static_cast<int>(height)));
        printout.OnPreparePrinting();
        int first = 0, last = 0, from = 0, to = 0;
        printout.GetPageInfo(&first, &last, &from, &to);
        printout.OnBeginPrinting();
        if (printout.OnBeginDocument(from, to)) {
            for (int page = from; page <= to && printout.HasPage(page); ++page) {
                printout.OnPrintPage(page);
                dc.GetGraphicsContext()->Flush();
                cairo_show_page(cairo);
                ++printed;
            }
            printout.OnEndDocument();
        }
        printout.OnEndPrinting();
        printout.SetDC(nullptr);
    }
    cairo_destroy(cairo);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return printed;
}

struct PrintedPdf {
    int pages = 0;
    std::string firstPagePicture;  // a PNG of the first page, 96 pixels to the inch
};

// The report page's printing printout to folder/report.pdf, its first page
// turned into folder/page.png by poppler-utils (pdftoppm).
inline PrintedPdf printFirstPage(ReportPanel& panel, const qz::testing::TempFolder& folder) {
    PrintedPdf printed;
    const std::string pdf = folder.file("report.pdf").string();
    const bool landscape =
        panel.preview().GetPrintDialogData().GetPrintData().GetOrientation() == wxLANDSCAPE;
    printed.pages = printToPdf(panel.printingPrintout(), pdf, landscape);
    const std::string picture = folder.file("page").string();
    const std::string command =
        "pdftoppm -png -r 96 -f 1 -l 1 -singlefile '" + pdf + "' '" + picture + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "poppler-utils (pdftoppm) is needed";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    printed.firstPagePicture = picture + ".png";
    return printed;
}

}  // namespace qz::Tavrin::testing
