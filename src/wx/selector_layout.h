#pragma once
// How the window selector shares its height among its groups and what a
// click on a group's header does, apart from any window.
#include <cstddef>
#include <vector>

namespace qz::wx {

enum class GroupState {
    collapsed = 0,  // only the header shows
    open = 1,       // items get room after the openFirst groups
    openFirst = 2,  // items get room first
    filling = 3     // all the room the headers leave
};

struct GroupShape {
    GroupState state = GroupState::open;
    std::size_t itemCount = 0;
};

// The room of each group, its header included: every group gets itemHeight
// for its header; the first filling group gets the rest; otherwise openFirst
// groups, then open groups, get items × itemHeight + 5 each while room lasts.
std::vector<int> shareRoom(int height, int itemHeight, const std::vector<GroupShape>& groups);

struct GroupPlacement {
    int headerY = 0;
    std::vector<int> itemY;  // -1: the item is hidden
};

// Headers and items stacked from y = 1, each group in its room; an item that
// does not fit in what is left of its group's room is hidden.
std::vector<GroupPlacement> placeGroups(int height, int itemHeight,
                                        const std::vector<GroupShape>& groups);

// The states after a click on the header of group `clicked`; lastItemShown
// tells whether all of its items are visible now.
std::vector<GroupState> statesAfterHeaderClick(const std::vector<GroupShape>& groups,
                                               std::size_t clicked, bool lastItemShown);

}  // namespace qz::wx
