#include "app/core/imports/delimited_text.h"

#include <exception>
#include <map>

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

bool meansYes(const std::wstring& piece) {
    const std::wstring upper = tools::toUpper(piece);
    return upper == L"YES" || upper == tools::toUpper(tools::translate(L"ДА")) || upper == L"1";
}

double readLength(const std::wstring& piece, double scale) {
    return domains::LinearUnits::instance().length.fromString(replaceCommaByDot(piece)) * scale;
}

// The look-up of one import: each code is looked up once; a look-up that
// failed is tried again by the next line that names the code.
class RememberedLookup {
public:
    explicit RememberedLookup(const MaterialLookup& lookup) : lookup_(lookup) {}

    std::shared_ptr<pvn::Material> operator()(const std::wstring& code) {
        const auto known = found_.find(code);
        if (known != found_.end()) return known->second;
        auto material = lookup_(code);
        found_.emplace(code, material);
        return material;
    }

private:
    const MaterialLookup& lookup_;
    std::map<std::wstring, std::shared_ptr<pvn::Material>> found_;
};

void applyPiece(pvn::PartComponent& part, ImportedColumn::Type type, const std::wstring& piece,
                const DelimitedTextSettings& settings, RememberedLookup& lookup) {
    switch (type) {
        case ImportedColumn::materialCode:
            if (!piece.empty()) part.setMaterial(lookup(piece));
            break;
        case ImportedColumn::partLabel:
            part.setLabel(withoutControlCharacters(piece));
            break;
        case ImportedColumn::partName:
            part.setName(withoutControlCharacters(piece));
            break;
        case ImportedColumn::partLength:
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
    std::size_t added = 0;
    for (const std::wstring& line : splitLines(text)) {
        if (line.empty()) continue;
        order.parts.emplace_back();
        pvn::PartComponent& part = order.parts.back();
        ++added;
        part.setMaterial(settings.defaultMaterial);
        part.setRotable(settings.rotableByDefault);
        const std::vector<std::wstring> pieces = splitPieces(line, separators);
        for (std::size_t k = 0; k < pieces.size() && k < settings.columns.size(); ++k) {
            try {
                applyPiece(part, settings.columns[k].type, pieces[k], settings, materials);
            } catch (const std::exception&) {
                // A piece that does not apply is left out; the line's part stays.
            }
        }
    }
    return added;
}

}  // namespace qz::Tavrin
