#pragma once
// The optimiser's result written out exactly, so that two runs can be
// compared: every pattern batch in order with its sheet count, format and
// cut tree, lengths as hexadecimal floating point (no rounding).
#include <cstdint>
#include <string>
#include <vector>

#include "cutting/pattern.h"

namespace qz::bench {

// One line per batch: "<sheets> <format> <tree>"; a leaf is "(width height)",
// a cut "[type part rotated count level direction <lb tree> <rt tree>]".
std::string describePatternTrees(const std::vector<cutting::PatternBatch>& batches);

// 64-bit FNV-1a of text, as 16 hexadecimal digits.
std::string digest(const std::string& text);

}  // namespace qz::bench
