// Which controls of the material dialog the type and the offcut mode of the
// material leave open.
#include "app/core/catalogues/material_rules.h"

#include <gtest/gtest.h>

#include "pvn/catalogue.h"

namespace qz::Tavrin {
namespace {

namespace mc = materialControl;
using pvn::Material;

// Two flags answer for four controls: the texture and the offcut mode open together, and so do the
// two smallest sizes.
struct Case {
    std::int32_t materialClass;
    std::int32_t offcutMode;
    bool texture;   // texture and offcut mode
    bool minSizes;  // the two smallest offcut sizes
};

// The sizes need both the sheet class and saveOffcuts: edging and hardware rows with saveOffcuts
// expect false, so the mode alone opens nothing. A sheet with dropOffcuts closes the sizes but
// keeps the mode itself open.
const Case cases[] = {
    {Material::sheetClass, Material::followSettings, true, false},
    {Material::sheetClass, Material::saveOffcuts, true, true},
    {Material::sheetClass, Material::dropOffcuts, true, false},
    {Material::edgingClass, Material::followSettings, false, false},
    {Material::edgingClass, Material::saveOffcuts, false, false},
    {Material::hardwareClass, Material::saveOffcuts, false, false},
    {Material::hardwareClass, Material::dropOffcuts, false, false},
};

TEST(MaterialRules, ClassAndOffcutModeOpenTheControls) {
    for (const auto& c : cases) {
        // The expectations below don't stop the loop, so a failure needs its row's class and mode
        // beside it.
        SCOPED_TRACE(::testing::Message() << "class " << c.materialClass << ", mode " << c.offcutMode);
        EXPECT_EQ(isMaterialControlEnabled(mc::texture, c.materialClass, c.offcutMode), c.texture);
        EXPECT_EQ(isMaterialControlEnabled(mc::offcutMode, c.materialClass, c.offcutMode), c.texture);
        EXPECT_EQ(isMaterialControlEnabled(mc::minOffcutWidth, c.materialClass, c.offcutMode), c.minSizes);
        EXPECT_EQ(isMaterialControlEnabled(mc::minOffcutHeight, c.materialClass, c.offcutMode), c.minSizes);
        // An id other than the four above stays open in every row, even for hardware, where those
        // four are closed.
        EXPECT_TRUE(isMaterialControlEnabled(4097, c.materialClass, c.offcutMode));
    }
}

}  // namespace
}  // namespace qz::Tavrin
