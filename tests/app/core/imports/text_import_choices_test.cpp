// The choices of the text import dialog: kept in the settings section
// "TextImportDialog", and the rules the dialog enforces while it is open.
#include <gtest/gtest.h>

#include "app/core/imports/text_import_choices.h"
#include "pvn/catalogue.h"
#include "tools/property_registry.h"

namespace qz::Tavrin::testing {
namespace {

TEST(TextImportChoicesTest, DefaultsWhenNothingIsStored) {
    // No file stands at this path, so the load finds no stored value and each choice comes from
    // its default.
    tools::PropertyRegistry registry(L"/nonexistent/properties.xml");
    const auto choices = TextImportChoices::load(registry);
    // Loading leaves the registry switched to the dialog's section; code that goes on using the
    // registry has to set its own section again.
    EXPECT_EQ(registry.section, L"TextImportDialog");
    ASSERT_EQ(choices.columns.size(), 10u);
    for (const auto& column : choices.columns) EXPECT_EQ(column.type, ImportedColumn::skipped);
    EXPECT_EQ(choices.separatorCharacters(), L"\t");
    EXPECT_EQ(choices.scale, 1);
    EXPECT_FALSE(choices.rotableByDefault);
    EXPECT_EQ(choices.defaultMaterial, nullptr);
}

TEST(TextImportChoicesTest, KeepsWhatTheUserChoseButTheMaterial) {
    tools::PropertyRegistry registry(L"/nonexistent/properties.xml");
    TextImportChoices chosen;
    chosen.columns = {ImportedColumn{ImportedColumn::partLabel},
                      ImportedColumn{ImportedColumn::rotation}};
    // Tab starts out checked, so it has to be cleared here or it would join the separators
    // expected below.
    chosen.separators[TextImportChoices::tab] = false;
    chosen.separators[TextImportChoices::semicolon] = true;
    chosen.separators[TextImportChoices::space] = true;
    chosen.scale = 10;
    chosen.rotableByDefault = true;
    chosen.defaultMaterial = std::make_shared<pvn::Material>();
    chosen.save(registry);
    // With another section current, the load below passes only if it selects its own.
    registry.section = L"other";
    // Columns count from zero and a type is stored as its number, 7 for rotation. Renumbering the
    // types would change the meaning of choices already stored.
    EXPECT_EQ(registry.properties().at(L"TextImportDialog/column-1"), L"7");

    const auto loaded = TextImportChoices::load(registry);
    ASSERT_EQ(loaded.columns.size(), 2u);
    EXPECT_EQ(loaded.columns[0].type, ImportedColumn::partLabel);
    EXPECT_EQ(loaded.columns[1].type, ImportedColumn::rotation);
    // The characters come in a fixed order, not in the order of checking: semicolon was set first,
    // yet the space leads.
    EXPECT_EQ(loaded.separatorCharacters(), L" ;");
    EXPECT_EQ(loaded.scale, 10);
    EXPECT_TRUE(loaded.rotableByDefault);
    EXPECT_EQ(loaded.defaultMaterial, nullptr);
    const auto settings = loaded.settings();
    EXPECT_EQ(settings.separators, L" ;");
    EXPECT_EQ(settings.columns.size(), 2u);
    EXPECT_EQ(settings.scale, 10);
}

TEST(TextImportChoicesTest, StoredNonsenseFallsBackToDefaults) {
    tools::PropertyRegistry registry(L"/nonexistent/properties.xml");
    registry.section = L"TextImportDialog";
    registry.setInt(L"columnsCount", 3);
    // A bad type costs its own column alone: 9 lies above rotation's 7, -1 is negative and "x" is
    // no number. Each becomes skipped and the count stays 3, so later columns keep their places.
    registry.setInt(L"column-0", 9);
    registry.setInt(L"column-1", -1);
    registry.setString(L"column-2", L"x");
    // Sizes are multiplied by the scale, so a zero would bring every length to nothing; 1 takes
    // its place.
    registry.setDouble(L"scale", 0);
    auto choices = TextImportChoices::load(registry);
    ASSERT_EQ(choices.columns.size(), 3u);
    for (const auto& column : choices.columns) EXPECT_EQ(column.type, ImportedColumn::skipped);
    EXPECT_EQ(choices.scale, 1);
    // A negative count gives an empty list, unlike a missing count, which gives ten skipped
    // columns.
    registry.setInt(L"columnsCount", -5);
    EXPECT_TRUE(TextImportChoices::load(registry).columns.empty());
}

TEST(TextImportChoicesTest, OneSeparatorAlwaysAndRotationOnlyWithoutItsColumn) {
    TextImportChoices choices;
    choices.separators[TextImportChoices::tab] = false;
    // The fallback lies in the returned text; the tab's own flag stays cleared until
    // keepOneSeparator sets it.
    EXPECT_EQ(choices.separatorCharacters(), L"\t");  // none checked splits at tabs
    choices.keepOneSeparator();
    EXPECT_TRUE(choices.separators[TextImportChoices::tab]);
    choices.separators[TextImportChoices::tab] = false;
    // One checked separator of another kind is enough, so the tab is not checked again.
    choices.separators[TextImportChoices::comma] = true;
    choices.keepOneSeparator();
    EXPECT_FALSE(choices.separators[TextImportChoices::tab]);

    choices.columns = {ImportedColumn{ImportedColumn::partLabel}};
    EXPECT_TRUE(choices.rotationEnabled());
    // One rotation column among others is enough to turn the common choice off, as the lines then
    // bring their own answers.
    choices.columns.push_back(ImportedColumn{ImportedColumn::rotation});
    EXPECT_FALSE(choices.rotationEnabled());
}

}  // namespace
}  // namespace qz::Tavrin::testing
