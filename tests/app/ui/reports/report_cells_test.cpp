// The two cells of the report tags drawn into a bitmap: where they draw, in
// which pens, and what they leave of the device context to what follows.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/html/htmlcell.h>

#include "app/core/reports/report_fixtures.h"
#include "app/ui/reports/edges_cell.h"
#include "app/ui/reports/pattern_cell.h"
#include "tools/property_registry.h"

namespace qz::Tavrin::testing {
namespace {

// 0xRRGGBB, readable in a failure.
unsigned pixelAt(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y);
}
constexpr unsigned black = 0x000000, white = 0xFFFFFF, lightGrey = 0xC0C0C0;

// Draws the cell, laid out at width and placed at (placeX, placeY) in a
// container whose origin is (10, 10), on a white 400 × 400 bitmap.
template <class Cell>
wxImage drawn(Cell& cell, int width, int placeX, int placeY,
              const std::function<void(wxDC&)>& before = nullptr) {
    wxBitmap bitmap(400, 400);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (before) before(dc);
    cell.Layout(width);
    cell.SetPos(placeX, placeY);
    wxHtmlRenderingInfo info;
    cell.Draw(dc, 10, 10, 0, 400, info);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

TEST(PatternCellTest, WithoutAPatternACrossedBoxInTheCellsOwnPlace) {
    PatternViewHtmlCell cell(nullptr, 0.75, 1.0);
    const wxImage image = drawn(cell, 200, 50, 30);
    EXPECT_EQ(cell.GetWidth(), 200);
    EXPECT_EQ(cell.GetHeight(), 150);
    // The box stands at the container's origin plus the cell's place: (60, 40).
    EXPECT_EQ(pixelAt(image, 60, 100), black);   // its left side
    EXPECT_EQ(pixelAt(image, 100, 40), black);   // its top side
    EXPECT_EQ(pixelAt(image, 10, 10), white);    // not at the container's origin
    EXPECT_EQ(pixelAt(image, 30, 100), white);
}

TEST(PatternCellTest, APatternIsDrawnToScaleAndTheDeviceContextKeptForTheText) {
    const CabinetOrder cabinet;
    PatternViewHtmlCell cell(cabinet.beechTask()->patterns[0].pattern, 0.5, 1.0);
    wxFont textFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS));
    const wxImage image = drawn(cell, 300, 20, 20, [&](wxDC& dc) {
        dc.SetFont(textFont);
        dc.SetTextBackground(*wxRED);
    });
    // The remnants' grey inside the picture's box (30, 30, 300, 150), nothing outside it.
    int grey = 0, outside = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool inBox = x >= 30 && x < 330 && y >= 30 && y < 180;
            const unsigned colour = pixelAt(image, x, y);
            if (colour == lightGrey) ++grey;
            if (!inBox && colour != white) ++outside;
        }
    EXPECT_GT(grey, 3000);
    EXPECT_EQ(outside, 0);

    // Text drawn after the picture meets the font and colours it had before.
    wxBitmap bitmap(400, 400);
    wxMemoryDC dc(bitmap);
    dc.SetFont(textFont);
    dc.SetTextBackground(*wxRED);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    cell.Layout(300);
    wxHtmlRenderingInfo info;
    cell.Draw(dc, 0, 0, 0, 400, info);
    EXPECT_EQ(dc.GetFont(), textFont);
    EXPECT_EQ(dc.GetTextBackground(), *wxRED);
    EXPECT_EQ(dc.GetBackgroundMode(), wxBRUSHSTYLE_TRANSPARENT);
    wxCoord x, y, width, height;
    dc.GetClippingBox(&x, &y, &width, &height);
    EXPECT_EQ(wxRect(x, y, width, height), wxRect(0, 0, 400, 400));  // no clipping left behind
}

TEST(PatternCellTest, ARatioOfZeroOrBelowDrawsNothing) {
    const CabinetOrder cabinet;
    for (const double ratio : {0.0, -0.5}) {
        SCOPED_TRACE(ratio);
        PatternViewHtmlCell cell(cabinet.beechTask()->patterns[0].pattern, ratio, 1.0);
        const wxImage image = drawn(cell, 300, 0, 0);
        EXPECT_EQ(cell.GetHeight(), 0);
        int drawnPixels = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) drawnPixels += pixelAt(image, x, y) != white;
        EXPECT_EQ(drawnPixels, 0);
    }
}

TEST(EdgesCellTest, EachSideInThePenOfItsEdge) {
    PartEdgesViewHtmlCell cell(0.5, 1.0,
                               {L"Кромка ПВХ 2 мм", L"", L"NULL", L"Кромка ПВХ 2 мм", L"cells-test"});
    const wxImage image = drawn(cell, 200, 40, 20);
    EXPECT_EQ(cell.GetHeight(), 100);
    // The rectangle (50, 30) to (250, 130): edged sides black, the others light grey.
    EXPECT_EQ(pixelAt(image, 50, 80), black);       // left, solid
    EXPECT_EQ(pixelAt(image, 250, 80), lightGrey);  // right, no edge
    EXPECT_EQ(pixelAt(image, 150, 30), lightGrey);  // top, "NULL"
    EXPECT_EQ(pixelAt(image, 150, 130), black);     // bottom, the same edge
    EXPECT_EQ(pixelAt(image, 20, 20), white);
}

}  // namespace
}  // namespace qz::Tavrin::testing
