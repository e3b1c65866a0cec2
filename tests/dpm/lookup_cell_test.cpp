/*
 * Checks where a lookup cell's three-dot mark lies, when the renderer draws it and how much width
 * it claims, then saves a picture of a grid with such a column. The rendering tests share a
 * fixture: draw paints one cell into an off-screen bitmap, and the pixels at the points lookupMark
 * computes are read back. The picture test copies the screen instead, after two typed letters have
 * brought up the search tip, and is skipped unless screenshots are requested.
 */
#include "dpm/lookup_cell.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include "dpm/data_grid_fixture.h"

namespace qz::dpm {
namespace {

using testing::Board;
using testing::GridFixture;
using testing::Material;
using testing::materialCol;
using testing::namedBoard;

TEST(LookupMarkTest, SquareAtTheRightEndWithThreeDots) {
    struct Case {
        wxRect cell;
        wxRect square;
        // Middle, left, right: the rendering tests pick dots by these indexes. Each lies one pixel
        // up and left of (cx, cy), the outer two 6 pixels to either side: cx = 98 gives 97, 91 and
        // 103.
        wxPoint dots[3];
    };
    const Case cases[] = {
        // left = 10 + 100 - 20 - 1 = 89, cx = (178 + 19) / 2 = 98, cy = (40 + 19) / 2 = 29
        {wxRect(10, 20, 100, 20), wxRect(89, 20, 20, 20), {{97, 28}, {91, 28}, {103, 28}}},
        // an odd height: left = 0 + 60 - 21 - 1 = 38, cx = (76 + 20) / 2 = 48, cy = 10
        {wxRect(0, 0, 60, 21), wxRect(38, 0, 21, 21), {{47, 9}, {41, 9}, {53, 9}}},
    };
    for (const Case& c : cases) {
        const LookupMark mark = lookupMark(c.cell);
        EXPECT_EQ(mark.square, c.square);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mark.dots[i], c.dots[i]) << i;
    }
}

// Draws the lookup cell (0, material) into a bitmap and reads the pixels of the mark.
class LookupRendering : public ::testing::Test {
protected:
    LookupRendering() : f({namedBoard(L"Дуб")}) {
        f.rows[0].material = std::make_shared<Material>(L"МДФ", 0.019);
    }

    wxImage draw(bool selected) {
        wxBitmap bitmap(120, 20);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // GetAttr hands over a counted reference, given back by DecRef once the cell is drawn.
        wxGridCellAttr* attr = f.grid->GetTable()->GetAttr(0, materialCol, wxGridCellAttr::Any);
        attr->SetBackgroundColour(*wxWHITE);
        attr->SetTextColour(*wxBLACK);
        LookupFieldRenderer renderer;
        renderer.Draw(*f.grid, *attr, dc, wxRect(0, 0, 120, 20), 0, materialCol, selected);
        attr->DecRef();
        // The bitmap has to leave the DC before its pixels are read.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    // Blue is not looked at, so a dark blue pixel counts as dark too.
    static bool isDark(const wxImage& image, wxPoint p) {
        return image.GetRed(p.x, p.y) < 100 && image.GetGreen(p.x, p.y) < 100;
    }

    GridFixture f;
};

TEST_F(LookupRendering, MarkShownUnlessSelectedOrReadOnly) {
    // Here left = 120 - 20 - 1 = 99, cx = 108 and cy = 9, so the dots are at x = 107, 101 and 113,
    // y = 8; the gap probed below is at x = 110.
    const LookupMark mark = lookupMark(wxRect(0, 0, 120, 20));
    const wxImage plain = draw(false);
    for (const wxPoint& dot : mark.dots) EXPECT_TRUE(isDark(plain, dot)) << dot.x;
    EXPECT_FALSE(isDark(plain, mark.dots[0] + wxPoint(3, 0)));  // between the dots

    const wxImage selected = draw(true);
    // Fails only if both outer dots are dark, so a single dark pixel there is tolerated.
    EXPECT_FALSE(isDark(selected, mark.dots[1]) && isDark(selected, mark.dots[2]));

    // Set on the column's attribute, and before draw, which asks the table for the cell's
    // attribute anew.
    f.source.columns[materialCol]->getCellAttr()->SetReadOnly(true);
    const wxImage readOnly = draw(false);
    EXPECT_FALSE(isDark(readOnly, mark.dots[1]) && isDark(readOnly, mark.dots[2]));
    f.source.columns[materialCol]->getCellAttr()->SetReadOnly(false);
}

TEST_F(LookupRendering, BestSizeLeavesRoomForTheMark) {
    wxGridCellAttr* attr = f.grid->GetTable()->GetAttr(0, materialCol, wxGridCellAttr::Any);
    wxMemoryDC dc;
    LookupFieldRenderer lookup;
    // Reference counted, so it is made on the heap and released with DecRef, not delete.
    wxGridCellStringRenderer* plain = new wxGridCellStringRenderer;
    const int textWidth = plain->GetBestSize(*f.grid, *attr, dc, 0, materialCol).x;
    // The mark adds 16 pixels to the text's width; a read-only cell, which shows no mark, adds
    // none.
    EXPECT_EQ(lookup.GetBestSize(*f.grid, *attr, dc, 0, materialCol).x, textWidth + 16);
    attr->SetReadOnly(true);
    EXPECT_EQ(lookup.GetBestSize(*f.grid, *attr, dc, 0, materialCol).x, textWidth);
    attr->SetReadOnly(false);
    plain->DecRef();
    attr->DecRef();
}

// A grid with a lookup column and the type-ahead tip over it, captured from
// the screen so that the tip (a window of its own) is in the picture.
TEST(DataGridScreenshot, ScreenshotGridWithLookupAndTypeAheadTip) {
    if (!wx::testing::screenshotsRequested()) GTEST_SKIP() << "no QZ_SCREENSHOT_DIR";
    std::vector<Board> boards;
    const struct {
        const wchar_t* name;
        int count;
        const wchar_t* material;
    } data[] = {{L"Боковина левая", 2, L"ЛДСП Бук 16 мм"}, {L"Боковина правая", 2, L"ЛДСП Бук 16 мм"},
                {L"Дно", 1, L"ЛДСП Бук 16 мм"},           {L"Задняя стенка", 1, L"ДВП 3,2 мм"},
                {L"Дверь", 2, L"МДФ 19 мм"},              {L"Полка", 3, L"ЛДСП Бук 16 мм"}};
    for (const auto& row : data) {
        Board b = namedBoard(row.name, row.count);
        b.material = std::make_shared<Material>(row.material, 0.016);
        boards.push_back(b);
    }
    GridFixture f(boards);
    f.frame->SetTitle(L"Детали заказа");
    f.frame->SetSize(560, 260);
    f.grid->SetSize(f.frame->GetClientSize());
    f.grid->AutoSizeColumns(true);
    f.grid->GoToCell(0, testing::nameCol);
    wx::testing::focusAndYield(f.grid->GetGridWindow());
    // Keep the pointer away from the tip so that it stays.
    wxUIActionSimulator().MouseMove(f.frame->GetScreenPosition() + wxPoint(500, 230));
    wx::testing::yieldFor(100);
    // Two names begin with this letter, only one with both; the prefix is kept in upper case
    // although typed in lower.
    testing::typeCharacter(*f.grid, L'д');
    testing::typeCharacter(*f.grid, L'в');
    wx::testing::waitUntil([&f] { return f.grid->tipWindow() != nullptr; });
    ASSERT_NE(f.grid->tipWindow(), nullptr);
    EXPECT_EQ(f.grid->searchPrefix(), L"ДВ");

    const wxRect area = f.frame->GetScreenRect();
    wxBitmap picture(area.GetSize());
    {
        // The block ends the memory DC, which frees the bitmap for SaveFile.
        wxScreenDC screen;
        wxMemoryDC memory(picture);
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    // Saving a PNG needs its handler; wxImage owns the one added, and the check avoids a second.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxString path = wxString::FromUTF8(std::getenv("QZ_SCREENSHOT_DIR")) +
                          wxS("/data_grid_lookup_type_ahead.png");
    EXPECT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
}

}  // namespace
}  // namespace qz::dpm
