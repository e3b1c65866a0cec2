#pragma once
// Parts from delimited text (a spreadsheet's copy, a text file): one part
// per non-empty line, its pieces applied by the kinds of the columns.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/imports/material_lookup.h"

namespace qz::pvn {
class Order;
}

namespace qz::Tavrin {

// What one column of the text holds.
struct ImportedColumn {
    enum Type : std::int32_t {
        skipped = 0,
        materialCode = 1,
        partLabel = 2,
        partName = 3,
        partLength = 4,
        partWidth = 5,
        partQuantity = 6,
        rotation = 7,
    };

    Type getType() const { return type; }
    void setType(Type value) { type = value; }

    Type type = skipped;
};

// The choices of the column grid, in the order of the kinds.
std::vector<std::wstring> importedColumnChoices();

struct DelimitedTextSettings {
    std::vector<ImportedColumn> columns;
    // The characters that end a piece; none means tab.
    std::wstring separators = L"\t";
    // Applied to lengths and widths after they are read in the user's unit.
    double scale = 1;
    std::shared_ptr<pvn::Material> defaultMaterial;
    bool rotableByDefault = false;
};

// A copy of the text with every "," replaced by ".".
std::wstring replaceCommaByDot(const std::wstring& text);

// The pieces of a line between the separators; an empty piece before a
// separator counts, the empty pieces after the last non-empty one do not.
std::vector<std::wstring> splitPieces(const std::wstring& line, const std::wstring& separators);

// Appends a part per non-empty line of text to the order's parts and
// returns how many. A piece that does not read (a number that does not
// parse or lies out of bounds) is skipped and the part keeps what the other
// pieces set. Each material code is looked up once per import; a look-up
// that raises (the database failed) stops the import with its error and
// leaves the order's parts as they were.
std::size_t importDelimitedText(pvn::Order& order, const std::wstring& text,
                                const DelimitedTextSettings& settings,
                                const MaterialLookup& lookup);

}  // namespace qz::Tavrin
