/*
 * Turns delimited text into parts of an order, one for each non-empty line. A line is cut into
 * pieces, and the piece at position k is read as the settings' column k says. Each part starts
 * from the default material and rotation, which its pieces then override. Material codes go
 * through a look-up that remembers its answers for the whole import; the other pieces are read
 * from the text alone. The parts gather in a local list and join the order only after the last
 * line.
 */
#include "app/core/imports/delimited_text.h"

#include <exception>
#include <iterator>
#include <map>
#include <vector>

#include "app/core/imports/imported_text.h"
#include "domains/unit_formats.h"
#include "pvn/order.h"
#include "tools/text.h"
#include "tools/translation.h"

namespace qz::Tavrin {
namespace {

constexpr const wchar_t* columnChoices[] = {
    L"...",          L"Внешний код материала", L"Код детали",         L"Наименование детали",
    L"Длина детали", L"Ширина детали",         L"Количество деталей", L"Поворот разрешен",
};

// Case does not matter, but anything else, an empty piece included, means no.
bool meansYes(const std::wstring& piece) {
    const std::wstring upper = tools::toUpper(piece);
    return upper == L"YES" || upper == tools::toUpper(tools::translate(L"ДА")) || upper == L"1";
}

// The comma is replaced first, so "2,5" is parsed as "2.5"; the scale then multiplies the parsed
// value.
double readLength(const std::wstring& piece, double scale) {
    return domains::LinearUnits::instance().length.fromString(replaceCommaByDot(piece)) * scale;
}

// The look-up of one import: each code is looked up once.
class RememberedLookup {
public:
    explicit RememberedLookup(const MaterialLookup& lookup) : lookup_(lookup) {}

    std::shared_ptr<pvn::Material> operator()(const std::wstring& code) {
        const auto known = found_.find(code);
        // Presence in the map decides, not the pointer: a null answer is remembered too and its
        // code is not asked again.
        if (known != found_.end()) return known->second;
        auto material = lookup_(code);
        found_.emplace(code, material);
        return material;
    }

private:
    // Only a reference: the look-up must outlive this object.
    const MaterialLookup& lookup_;
    std::map<std::wstring, std::shared_ptr<pvn::Material>> found_;
};

// The pieces that are read from the text alone (the material code is
// looked up apart).
void applyPiece(pvn::PartComponent& part, ImportedColumn::Type type, const std::wstring& piece,
                const DelimitedTextSettings& settings) {
    switch (type) {
        case ImportedColumn::partLabel:
            part.setLabel(withoutControlCharacters(piece));
            break;
        case ImportedColumn::partName:
            part.setName(withoutControlCharacters(piece));
            break;
        case ImportedColumn::partLength:
            // The text's length becomes the part's width, and its width the part's height.
            part.setWidth(readLength(piece, settings.scale));
            break;
        case ImportedColumn::partWidth:
            part.setHeight(readLength(piece, settings.scale));
            break;
        case ImportedColumn::partQuantity:
            part.setQuantity(domains::DisplayUnits::instance().pieces.fromString(piece));
            break;
        case ImportedColumn::rotation:
            part.setRotable(meansYes(piece));
            break;
        default:
            break;
    }
}

}  // namespace

std::vector<std::wstring> importedColumnChoices() {
    std::vector<std::wstring> choices;
    for (const wchar_t* choice : columnChoices) choices.push_back(tools::translate(choice));
    return choices;
}

std::wstring replaceCommaByDot(const std::wstring& text) {
    std::wstring copy = text;
    for (auto& c : copy)
        if (c == L',') c = L'.';
    return copy;
}

// Any one character of separators ends a piece. Empty pieces inside the line are kept, so later
// ones stay at their column, while trailing ones are dropped: "a;;b;" split at ";" gives "a", ""
// and "b".
std::vector<std::wstring> splitPieces(const std::wstring& line, const std::wstring& separators) {
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find_first_of(separators, start);
        pieces.push_back(
            line.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

std::size_t importDelimitedText(pvn::Order& order, const std::wstring& text,
                                const DelimitedTextSettings& settings,
                                const MaterialLookup& lookup) {
    const std::wstring separators = settings.separators.empty() ? L"\t" : settings.separators;
    RememberedLookup materials(lookup);
    // Every line is read before the order changes: a look-up that fails (the
    // database) stops the import and leaves no part behind.
    std::vector<pvn::PartComponent> parts;
    for (const std::wstring& line : splitLines(text)) {
        // A line of separators alone is not empty: it yields no pieces but still adds a part with
        // the defaults.
        if (line.empty()) continue;
        pvn::PartComponent& part = parts.emplace_back();
        part.setMaterial(settings.defaultMaterial);
        part.setRotable(settings.rotableByDefault);
        const std::vector<std::wstring> pieces = splitPieces(line, separators);
        // Pieces beyond the configured columns are ignored; columns beyond the last piece leave
        // the part's defaults.
        for (std::size_t k = 0; k < pieces.size() && k < settings.columns.size(); ++k) {
            const ImportedColumn::Type type = settings.columns[k].type;
            if (type == ImportedColumn::materialCode) {
                // Stands outside the try below, so that a failing look-up ends the import. An
                // empty code keeps the default material.
                if (!pieces[k].empty()) part.setMaterial(materials(pieces[k]));
                continue;
            }
            try {
                applyPiece(part, type, pieces[k], settings);
            } catch (const std::exception&) {
                // A piece that does not read is left out; the line's part stays.
            }
        }
    }
    order.parts.insert(order.parts.end(), std::make_move_iterator(parts.begin()),
                       std::make_move_iterator(parts.end()));
    // Only the elements were moved from, so the size still counts the parts added.
    return parts.size();
}

}  // namespace qz::Tavrin
