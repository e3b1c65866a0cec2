#pragma once
// What the model takes for granted of a pattern, checked once where a
// pattern comes in from a file or a database: the measures, the pattern
// view and the writers then follow its links without looking.
#include <cstdint>
#include <map>
#include <string>

#include "cutting/pattern.h"

namespace qz::cutting {

// How many parts of each part scheme the pattern places (what
// Pattern::partBatches would count), by scheme object.
using PlacedCounts = std::map<const PartScheme*, std::int64_t>;

// Throws persistence::invalid_object_graph naming the first fault found,
// with where prefixed to it:
// - the pattern has its format, stock sheet, machine, trim (with its sheet
//   and result) and tree; its lengths and its machine's are finite numbers,
//   and the machine's schemes are its own;
// - the tree is a tree: no node is reached twice (so no cycle either);
// - every node has its sheet, a leaf has no children, and a cut has both
//   children, a known type, at least one part (with its part scheme), its
//   sheet and its two pieces, all of finite sizes;
// - levels and directions are those the cuts give from the root (level 0,
//   direction 3), so that they stay far inside the int range;
// - the parts of one scheme that the pattern places fit an int.
// Returns the parts placed per part scheme. Work is linear in the nodes.
PlacedCounts checkLoadedPattern(const Pattern& pattern, const std::wstring& where);

// Throws persistence::invalid_object_graph "where: fault".
[[noreturn]] void refuseLoaded(const std::wstring& where, const std::wstring& fault);

// A count kept in an int field: total when it fits, otherwise
// invalid_object_graph "what" with the total and where.
std::int32_t checkedCount(std::int64_t total, const std::wstring& what, const std::wstring& where);

}  // namespace qz::cutting
