/*
 * Computes room, positions and header-click states as plain arithmetic on group shapes.
 * placeGroups takes each group's room from shareRoom and turns it into y positions;
 * statesAfterHeaderClick gives the states for the next layout. Results match the input groups by
 * index.
 */
#include "wx/selector_layout.h"

#include <algorithm>

namespace qz::wx {
namespace {

// Step 3 and 4 of the sharing: each group of the state, in order, wishes its
// items and a 5-pixel gap, and gets what is left up to its wish.
void shareAmong(GroupState state, int itemHeight, const std::vector<GroupShape>& groups,
                std::vector<int>& room, int& left) {
    for (std::size_t i = 0; i < groups.size() && left > 0; ++i) {
        if (groups[i].state != state) continue;
        const int wish = static_cast<int>(groups[i].itemCount) * itemHeight + 5;
        room[i] += std::min(wish, left);
        // The full wish is deducted even when only part was granted: left then falls below zero,
        // which ends this loop and skips later sharing.
        left -= wish;
    }
}

}  // namespace

std::vector<int> shareRoom(int height, int itemHeight, const std::vector<GroupShape>& groups) {
    std::vector<int> room(groups.size(), itemHeight);
    // Zero or negative when the headers use up the height; each group then keeps only its header.
    int left = height - static_cast<int>(groups.size()) * itemHeight;
    if (left > 0) {
        const auto filling = std::find_if(groups.begin(), groups.end(), [](const GroupShape& g) {
            return g.state == GroupState::filling;
        });
        if (filling != groups.end()) {
            room[filling - groups.begin()] += left;
            left = 0;
        }
    }
    // With height 200, itemHeight 24 and three groups, 128 is left: an openFirst group of 4 items
    // takes 101, then an open one of 3 wishes 77 and gets 27.
    if (left > 0) shareAmong(GroupState::openFirst, itemHeight, groups, room, left);
    if (left > 0) shareAmong(GroupState::open, itemHeight, groups, room, left);
    return room;
}

std::vector<GroupPlacement> placeGroups(int height, int itemHeight,
                                        const std::vector<GroupShape>& groups) {
    const std::vector<int> room = shareRoom(height, itemHeight, groups);
    std::vector<GroupPlacement> placements(groups.size());
    int y = 1;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        GroupPlacement& placement = placements[g];
        placement.headerY = y;
        int left = room[g] - itemHeight;
        y += itemHeight;
        for (std::size_t i = 0; i < groups[g].itemCount; ++i) {
            // left no longer changes once an item fails to fit, so the items after it are hidden
            // too.
            if (left < itemHeight) {
                placement.itemY.push_back(-1);
                continue;
            }
            placement.itemY.push_back(y);
            left -= itemHeight;
            y += itemHeight;
        }
        if (left > 0) y += left;
    }
    return placements;
}

std::vector<GroupState> statesAfterHeaderClick(const std::vector<GroupShape>& groups,
                                               std::size_t clicked, bool lastItemShown) {
    std::vector<GroupState> states;
    for (const GroupShape& g : groups) states.push_back(g.state);
    if (clicked >= groups.size()) return states;

    // The tests run in order: the old state counts only when the group has items and the last one
    // is hidden.
    const GroupShape& group = groups[clicked];
    GroupState next;
    if (group.itemCount == 0)
        next = GroupState::open;
    else if (lastItemShown)
        next = GroupState::collapsed;
    else if (group.state == GroupState::collapsed)
        next = GroupState::openFirst;
    else if (group.state == GroupState::filling)
        next = GroupState::collapsed;
    else
        next = GroupState::filling;

    // The other groups lose openFirst and filling, so after a click only the clicked group can
    // hold either.
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (i == clicked || states[i] == GroupState::collapsed) continue;
        states[i] = (next == GroupState::filling && i < clicked) ? GroupState::collapsed
                                                                 : GroupState::open;
    }
    states[clicked] = next;
    return states;
}

}  // namespace qz::wx
