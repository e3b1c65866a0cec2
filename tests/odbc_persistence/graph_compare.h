#pragma once
// Two graphs of described values compared field by field through their
// descriptors: numbers bit for bit, texts exactly, collections element by
// element, and references by structure: references that lead to one object
// on one side lead to one object on the other, and to one with the same key.
#include <string>
#include <vector>

#include "meta/class.h"

namespace qz::odbc_persistence::testing {

// The differences, each "place: left | right"; empty when the graphs match.
// Fields named "id" are compared only as the keys of referenced objects: a
// record held in a collection takes the key of its row.
std::vector<std::wstring> compareGraphs(const meta::IClass& descriptor, void* left, void* right);

}  // namespace qz::odbc_persistence::testing
