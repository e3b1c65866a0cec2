#pragma once
// Soundness checks of a built pattern, for the tests and the benchmark: a
// pattern that a builder returns must pass them whatever the input.
#include <string>
#include <vector>

#include "cutting/pattern.h"

namespace qz::cutting {

// What is wrong with the pattern's cut tree, one line per fault; empty
// when the tree is sound:
// - the pattern has its stock sheet, tree, machine and trim (with its
//   sheet and result); every node its sheet, every
//   cut its part, pieces and two children; no node is reached twice;
// - the root lies on the trimmed sheet, at level 0 and direction 3;
// - every cut is of a type the machine allows, with the machine's kerf,
//   on its node's sheet, and its block fits that sheet within the tolerance;
// - the pieces it leaves are those the cut computes, and its children lie
//   on them with the levels and directions the cut type gives;
// - no part is cut below the machine's limit (part level at most maxCutLevel + 1).
std::vector<std::string> patternTreeFaults(const Pattern& pattern);

// Parts of the pattern beyond what the demand asks, one line per part
// scheme; a part scheme that the demand does not hold counts as asked 0 times.
std::vector<std::string> demandFaults(const Pattern& pattern, const Task& demand);

}  // namespace qz::cutting
