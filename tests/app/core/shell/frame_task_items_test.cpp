/*
 * Tests the list of task items that the frame derives from the materials of an order's parts. Each
 * test passes materials to update, whose result tells whether the items changed, and then reads
 * labels and ids or looks a material up by item id. Ids follow the position in the list, so the
 * same material can get another id after an update. Materials are told apart by object and not by
 * name.
 */
#include "app/core/shell/task_items.h"

#include "app/core/shell/command_rules.h"

#include <gtest/gtest.h>

#include "pvn/catalogue.h"
#include "pvn/order.h"

namespace qz::Tavrin {

using commands::idOffset;
namespace {

// Each call makes a new object, so two calls with the same name give two different materials.
std::shared_ptr<pvn::Material> material(const std::wstring& name) {
    auto made = std::make_shared<pvn::Material>();
    made->name = name;
    return made;
}

void addPart(pvn::Order& order, const std::shared_ptr<pvn::Material>& board) {
    pvn::PartComponent part;
    part.material = board;
    order.parts.push_back(part);
}

// Copies the labels in list order, so one comparison checks both texts and sorting.
std::vector<std::wstring> labels(const TaskItemList& list) {
    std::vector<std::wstring> result;
    for (const auto& item : list.items()) result.push_back(item.label);
    return result;
}

TEST(TaskItemListTest, FollowsTheMaterialsOfTheOrdersParts) {
    pvn::Order order;
    TaskItemList list;
    EXPECT_FALSE(list.update(order.collectMaterials()));  // no parts, no items
    EXPECT_TRUE(list.items().empty());

    const auto oak = material(L"Дуб"), ash = material(L"Ясень"), unnamed = material(L"");
    addPart(order, oak);
    addPart(order, ash);
    addPart(order, unnamed);
    addPart(order, oak);
    EXPECT_TRUE(list.update(order.collectMaterials()));
    // Four parts give three items: oak is used twice but listed once, and the material with an
    // empty name is shown as dots and sorts first.
    EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"...", L"Дуб", L"Ясень"}));
    EXPECT_EQ(list.items()[0].id, 32773 - idOffset);
    EXPECT_EQ(list.items()[2].id, 32775 - idOffset);
    // The list has to notice a changed name even when the pointers are the same, or the menu would
    // keep the old text.
    EXPECT_FALSE(list.update(order.collectMaterials()));  // same objects: nothing to do
    // The same object renamed (read anew from what another desktop stored).
    ash->name = L"Ясень светлый";
    EXPECT_TRUE(list.update(order.collectMaterials()));
    EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"...", L"Дуб", L"Ясень светлый"}));
    EXPECT_FALSE(list.update(order.collectMaterials()));
    ash->name = L"Ясень";
    EXPECT_TRUE(list.update(order.collectMaterials()));

    addPart(order, material(L"Бук"));
    EXPECT_TRUE(list.update(order.collectMaterials()));
    EXPECT_EQ(labels(list), (std::vector<std::wstring>{L"...", L"Бук", L"Дуб", L"Ясень"}));
    // The new material sorts before oak and moves it from the second place to the third, so oak's
    // id goes from 32774 to 32775, less idOffset. With four items the last id is 32776, and 32777
    // belongs to none.
    EXPECT_EQ(list.materialOf(32775 - idOffset), oak);
    EXPECT_FALSE(list.holdsItem(32777 - idOffset));

    // An equal name on another object is another material.
    order.parts.clear();
    addPart(order, material(L"Дуб"));
    EXPECT_TRUE(list.update(order.collectMaterials()));
    EXPECT_NE(list.materialOf(32773 - idOffset), oak);

    order.parts.clear();
    // Losing the last item counts as a change too, unlike the first update of this test, which
    // went from empty to empty.
    EXPECT_TRUE(list.update(order.collectMaterials()));
    EXPECT_TRUE(list.items().empty());
}

TEST(TaskItemListTest, APartWithoutMaterialShowsDots) {
    TaskItemList list;
    list.update({nullptr});
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_EQ(list.items()[0].label, L"...");
    // A null material still has its item, so holdsItem is what tells it from an unknown id; the
    // null from materialOf does not.
    EXPECT_TRUE(list.holdsItem(32773 - idOffset));
    EXPECT_EQ(list.materialOf(32773 - idOffset), nullptr);
}

TEST(TaskItemListTest, MaterialsBeyondTheTaskRangeGetNoItem) {
    std::vector<std::shared_ptr<pvn::Material>> many;
    // Of 300 materials the first 257 fill the ids 32773 to 33029, and the remaining 43 are left
    // out.
    for (int i = 0; i < 300; ++i) many.push_back(material(std::to_wstring(i)));
    TaskItemList list;
    list.update(many);
    const auto items = list.items();
    ASSERT_EQ(items.size(), 257u);
    EXPECT_EQ(items.back().id, 33029 - idOffset);  // the catalogue items start at 33030
    EXPECT_FALSE(list.holdsItem(33030 - idOffset));
}

}  // namespace
}  // namespace qz::Tavrin
