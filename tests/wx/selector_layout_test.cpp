/*
 * Checks the selector's layout arithmetic and its header clicks on plain numbers, without a
 * window. shareRoom divides a height among the groups, placeGroups gives the y positions that
 * follow from such shares, and statesAfterHeaderClick gives the states after a click. Headers and
 * rows are 24 pixels high here, and an open group wants its rows plus a 5-pixel gap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "wx/selector_layout.h"

namespace qz::wx {
namespace {

constexpr GroupState C = GroupState::collapsed;
constexpr GroupState O = GroupState::open;
constexpr GroupState F = GroupState::openFirst;
constexpr GroupState L = GroupState::filling;

TEST(SelectorLayout, RoomSharedAmongGroups) {
    const struct {
        const char* name;
        int height;
        std::vector<GroupShape> groups;
        // Headers are served first: three of them in 50 pixels still get 24 each, 72 in all, so
        // the sum can exceed the height. Room nobody wants stays unused: one open row beside a
        // collapsed group takes 24 + 5 = 29 of the 152 pixels left.
        std::vector<int> room;  // header included
    } cases[] = {
        // 200 − 3 × 24 = 128: the first gets 2 × 24 + 5 = 53, the second the 75 left.
        {"three open groups", 200, {{O, 2}, {O, 6}, {O, 3}}, {77, 99, 24}},
        {"openFirst before open", 200, {{O, 2}, {F, 6}, {O, 3}}, {24, 24 + 128, 24}},
        {"filling takes all", 200, {{O, 2}, {L, 6}, {O, 3}}, {24, 24 + 128, 24}},
        {"only the first filling group", 200, {{L, 1}, {L, 6}}, {24 + 152, 24}},
        {"collapsed gets its header", 200, {{C, 4}, {O, 1}}, {24, 24 + 29}},
        {"empty open group keeps a gap", 100, {{O, 0}}, {29}},
        {"too low for the headers", 50, {{O, 2}, {O, 2}, {O, 2}}, {24, 24, 24}},
        {"no groups", 200, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(shareRoom(c.height, 24, c.groups), c.room) << c.name;
}

TEST(SelectorLayout, PlacesHeadersAndShownItems) {
    // The example of the selector 200 pixels high: 3 of the second group's 6
    // items show, none of the third's.
    const auto placed = placeGroups(200, 24, {{O, 2}, {O, 6}, {O, 3}});
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].headerY, 1);
    EXPECT_EQ(placed[0].itemY, (std::vector<int>{25, 49}));
    EXPECT_EQ(placed[1].headerY, 78);  // 73 + the 5-pixel gap
    // -1 marks an item that is not shown; it keeps its place, so that indexes match the group's
    // items.
    EXPECT_EQ(placed[1].itemY, (std::vector<int>{102, 126, 150, -1, -1, -1}));
    EXPECT_EQ(placed[2].headerY, 177);  // 174 + the 3 pixels left over
    EXPECT_EQ(placed[2].itemY, (std::vector<int>{-1, -1, -1}));
}

TEST(SelectorLayout, HeaderClickTransitions) {
    const struct {
        const char* name;
        std::vector<GroupShape> groups;
        std::size_t clicked;
        // Decides for an open group: true collapses it, false makes it fill. A filling group
        // collapses even with false, as it has no more room to gain.
        bool lastItemShown;
        std::vector<GroupState> after;
    } cases[] = {
        {"open with hidden items fills, groups above collapse", {{O, 2}, {O, 6}, {O, 3}}, 1, false,
         {C, L, O}},
        {"all items shown collapses", {{O, 2}, {O, 6}, {O, 3}}, 0, true, {C, O, O}},
        {"collapsed opens first", {{C, 2}, {O, 6}}, 0, false, {F, O}},
        {"filling collapses", {{O, 2}, {L, 6}}, 1, false, {O, C}},
        {"openFirst fills", {{F, 2}, {O, 6}, {C, 1}}, 0, false, {L, O, C}},
        {"an empty group opens", {{C, 0}, {L, 2}}, 0, false, {O, O}},
        {"others open, collapsed stay", {{F, 1}, {C, 1}, {L, 4}, {O, 2}}, 3, false, {C, C, C, L}},
        {"unknown group changes nothing", {{O, 1}}, 5, false, {O}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statesAfterHeaderClick(c.groups, c.clicked, c.lastItemShown), c.after) << c.name;
}

}  // namespace
}  // namespace qz::wx
