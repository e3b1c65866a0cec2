/*
 * Moves the dialog's choices between the settings registry and the settings an import takes.
 * Loading repairs stored values that are out of range instead of refusing them, so a damaged entry
 * costs only itself. Load and save must agree on keys and on the separator order.
 */
#include "app/core/imports/text_import_choices.h"

#include <algorithm>

#include "tools/errors.h"
#include "tools/property_registry.h"

namespace qz::Tavrin {
namespace {

const wchar_t* const sectionName = L"TextImportDialog";

struct SeparatorKey {
    const wchar_t* key;
    wchar_t character;
};

// Indexed by the Separator enum, so the two orders must change together.
constexpr SeparatorKey separatorKeys[TextImportChoices::separatorCount] = {
    {L"tab", L'\t'}, {L"space", L' '}, {L"comma", L','}, {L"semicolon", L';'}};

// A grid of more columns than any text has would only slow the dialog.
constexpr std::int32_t maximumColumns = 1000;

std::wstring columnKey(std::size_t index) { return L"column-" + std::to_wstring(index); }

}  // namespace

TextImportChoices TextImportChoices::load(tools::PropertyRegistry& registry) {
    // The section is state of the registry: it must be set before the first read, and it stays set
    // afterwards.
    registry.section = sectionName;
    TextImportChoices choices;
    const std::int32_t count = std::clamp(registry.getInt(L"columnsCount", 10), 0, maximumColumns);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t type = registry.getInt(columnKey(static_cast<std::size_t>(i)), 0);
        ImportedColumn column;
        // An unknown kind, such as 8, leaves the column skipped but still adds it, so the columns
        // after it keep their positions.
        if (type >= ImportedColumn::skipped && type <= ImportedColumn::rotation)
            column.type = static_cast<ImportedColumn::Type>(type);
        choices.columns.push_back(column);
    }
    for (int i = 0; i < separatorCount; ++i)
        choices.separators[i] = registry.getBool(separatorKeys[i].key, i == tab);
    choices.scale = registry.getDouble(L"scale", 1);
    // Written as a negated range so that NaN, which fails both comparisons, also falls back to 1.
    if (!(choices.scale >= 0.001 && choices.scale <= 1000)) choices.scale = 1;
    choices.rotableByDefault = registry.getBool(L"rotableByDefault", false);
    return choices;
}

void TextImportChoices::save(tools::PropertyRegistry& registry) const {
    registry.section = sectionName;
    // Saving 3 columns over 5 leaves "column-3" and "column-4" untouched; load stops at this count
    // and does not read them.
    registry.setInt(L"columnsCount", static_cast<std::int32_t>(columns.size()));
    for (std::size_t i = 0; i < columns.size(); ++i) registry.setInt(columnKey(i), columns[i].type);
    for (int i = 0; i < separatorCount; ++i) registry.setBool(separatorKeys[i].key, separators[i]);
    registry.setDouble(L"scale", scale);
    registry.setBool(L"rotableByDefault", rotableByDefault);
}

bool TextImportChoices::rotationEnabled() const {
    return std::none_of(columns.begin(), columns.end(), [](const ImportedColumn& column) {
        return column.type == ImportedColumn::rotation;
    });
}

void TextImportChoices::keepOneSeparator() {
    if (std::none_of(std::begin(separators), std::end(separators),
                     [](bool checked) { return checked; }))
        separators[tab] = true;
}

std::wstring TextImportChoices::separatorCharacters() const {
    std::wstring characters;
    for (int i = 0; i < separatorCount; ++i)
        if (separators[i]) characters += separatorKeys[i].character;
    // Repeats the tab rule of keepOneSeparator(), so the result is never empty even if that was
    // not called.
    return characters.empty() ? L"\t" : characters;
}

// The columns are copied, so later edits of the choices do not reach the result; the material
// object is shared.
DelimitedTextSettings TextImportChoices::settings() const {
    DelimitedTextSettings settings;
    settings.columns = columns;
    settings.separators = separatorCharacters();
    settings.scale = scale;
    settings.defaultMaterial = defaultMaterial;
    settings.rotableByDefault = rotableByDefault;
    return settings;
}

}  // namespace qz::Tavrin
