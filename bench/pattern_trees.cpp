/*
 * Writes pattern batches as text and hashes text to a short value, so that results can be compared
 * as strings. Each batch's root goes to describe, which appends a cut's own data, then its lb and
 * rt subtrees, to one shared string.
 */
#include "pattern_trees.h"

#include <cstdio>

#include "tools/text.h"

namespace qz::bench {
namespace {

std::string exact(double value) {
    char text[40];
    // The longest finite double, such as -0x1.fffffffffffffp+1023, takes 24 characters, so 40 are
    // enough.
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

void describe(const cutting::PatternNode* node, std::string& out) {
    if (!node) {
        out += "-";
        return;
    }
    if (node->isLeaf()) {
        out += "(" + (node->sheet ? exact(node->sheet->width) + " " + exact(node->sheet->height) : "-") + ")";
        return;
    }
    const cutting::CutOperation& cut = *node->operation;
    // Type 2, part A not rotated, count 3, level 1, direction 0 and no subtrees give "[2 A n 3 1 0
    // - -]".
    out += "[" + std::to_string(cut.typeTag) + " " + (cut.part ? tools::toNarrow(cut.part->getLabel()) : "-") +
           " " + (cut.part && cut.part->rotated ? "r" : "n") + " " + std::to_string(cut.quantity) + " " +
           std::to_string(node->cutLevel) + " " + std::to_string(node->cutDirection) + " ";
    describe(node->lbNode.get(), out);
    out += " ";
    describe(node->rtNode.get(), out);
    out += "]";
}

}  // namespace

std::string describePatternTrees(const std::vector<cutting::PatternBatch>& batches) {
    std::string out;
    for (const auto& batch : batches) {
        out += std::to_string(batch.quantity) + " ";
        out += batch.pattern->sheetScheme ? tools::toNarrow(batch.pattern->sheetScheme->label) : "-";
        out += " ";
        describe(batch.pattern->rootNode.get(), out);
        out += "\n";
    }
    return out;
}

std::string digest(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Read as unsigned, a byte above 127 is not sign-extended and changes only the low eight bits
    // in the XOR.
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

}  // namespace qz::bench
