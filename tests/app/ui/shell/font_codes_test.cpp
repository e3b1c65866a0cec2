/*
 * Asks fontOf for a face name not expected on any machine and checks that it falls back to an
 * installed face with size and weight kept, then that an installed face is left alone.
 */
#include "app/ui/shell/font_codes.h"

#include <gtest/gtest.h>

#include <wx/fontenum.h>

namespace qz::Tavrin {
namespace {

TEST(FontCodesTest, AFaceThatIsNotInstalledFallsBackToAnInstalledOne) {
    FontSetting missing;
    missing.faceName = L"Нет такого шрифта 7";
    missing.pointSize = 11;
    missing.weight = 92;
    const wxFont font = fontOf(missing);
    ASSERT_TRUE(font.IsOk());
    EXPECT_NE(font.GetFaceName(), wxString(missing.faceName));
    EXPECT_TRUE(wxFontEnumerator::IsValidFacename(font.GetFaceName())) << font.GetFaceName();
    // The rest of the setting still holds.
    EXPECT_EQ(font.GetPointSize(), 11);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);

    FontSetting installed;
    installed.faceName = L"DejaVu Sans";
    // Skipping here rather than at the top lets the fallback checks run without this face.
    if (!wxFontEnumerator::IsValidFacename(installed.faceName)) GTEST_SKIP() << "DejaVu is not installed";
    EXPECT_EQ(fontOf(installed).GetFaceName(), wxString(L"DejaVu Sans"));
}

}  // namespace
}  // namespace qz::Tavrin
