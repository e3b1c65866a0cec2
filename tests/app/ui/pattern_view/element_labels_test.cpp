/*
 * Checks which rows of text are built for parts, remnants and cut candidates, and which remnants
 * are large enough for a label. The label builders take their widths from FixedMeasurer, so no
 * installed font affects the results. textOf then flattens a label into one string with "|"
 * between rows, and that string is compared.
 */
#include "app/ui/pattern_view/element_labels.h"

#include <gtest/gtest.h>

#include "app/core/cut_map/pattern_fixtures.h"
#include "app/ui/pattern_view/fixed_measurer.h"

namespace qz::Tavrin {
namespace {

using namespace testing;

TEST(ElementLabelsTest, PartRowsFollowTheViewSettings) {
    const auto side = partOf(L"Б-1", L"Боковина", 0.6, 0.4, true);
    const auto turned = side->partScheme->rotatedPart();
    const auto unnamed = cutting::makePartScheme(L"", L"", false, 0.6, 0.4)->part();
    struct Case {
        const char* name;
        std::shared_ptr<cutting::Part> part;
        LabelContent content;
        const wchar_t* label;
    };
    // Sizes are held in metres and shown in whole millimetres: 0.6 by 0.4 gives [600x400]. Turning
    // the part swaps the two numbers and adds the asterisk. An empty LabelContent means its
    // defaults, which leave just the dimensions.
    const Case cases[] = {
        {"dimensions by default", side, {}, L"[600x400]"},
        {"name, code and dimensions", side, {true, true, true, true}, L"Боковина|Б-1|[600x400]"},
        {"a turned part is marked", turned, {}, L"[400x600*]"},
        {"an empty name and code give no rows", unnamed, {true, true, true, true}, L"[600x400]"},
        {"everything off", side, {false, false, false, false}, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedMeasurer measurer;
        EXPECT_EQ(textOf(partLabel(*c.part, c.content, measurer)), c.label);
    }
}

TEST(ElementLabelsTest, RemnantsShowTheirLabelAndDimensions) {
    FixedMeasurer measurer;
    cutting::Sheet plain(true, true, L"", 0.968, 0.4);
    cutting::Sheet labelled(true, true, L"Обрезок", 0.968, 0.4);
    EXPECT_EQ(textOf(sheetLabel(plain, {}, measurer)), L"[968x400]");
    EXPECT_EQ(textOf(sheetLabel(labelled, {}, measurer)), L"Обрезок|[968x400]");
    EXPECT_EQ(textOf(sheetLabel(plain, {false, false, false, false}, measurer)), L"");
    const Label dimensions = sheetLabel(plain, {}, measurer);
    EXPECT_EQ(dimensions[0][0].font, LabelFont::dimensions);
    EXPECT_EQ(textOf(candidateLabel(2, measurer)), L"[x2]");
}

TEST(ElementLabelsTest, RemnantsUnderATenthOfAMetreEitherWayHaveNoLabel) {
    struct Case {
        double width;
        double height;
        bool labelled;
    };
    // In doubles 0.3 - 0.2 comes out slightly below 0.1, yet it must count as a tenth, so the
    // limit needs a small tolerance. The tolerance must stay under 0.0001, because 0.0999 is
    // already too narrow.
    const Case cases[] = {
        {0.1, 0.1, true}, {0.0999, 2.0, false}, {2.0, 0.09, false}, {0.3 - 0.2, 0.5, true}, {0, 0, false},
    };
    for (const auto& c : cases) {
        cutting::Sheet sheet(true, true, L"", c.width, c.height);
        EXPECT_EQ(isLabelledRemnant(sheet), c.labelled) << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace qz::Tavrin
