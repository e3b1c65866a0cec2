// Parts from delimited text: one per non-empty line, each piece applied by
// its column's kind, a piece that does not apply skipped.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "app/core/imports/delimited_text.h"
#include "pvn/fixtures.h"
#include "pvn/order.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {
namespace {

using Type = ImportedColumn::Type;

DelimitedTextSettings settingsOf(std::initializer_list<Type> types,
                                 const std::wstring& separators) {
    DelimitedTextSettings settings;
    for (Type type : types) settings.columns.push_back(ImportedColumn{type});
    settings.separators = separators;
    return settings;
}

class DelimitedTextTest : public pvn::testing::ModelTest {
protected:
    DelimitedTextTest() {
        board->externalLabel = L"B-1";
        board->texture = true;
        plain->externalLabel = L"P-2";
        plain->texture = false;
    }

    MaterialLookup lookup() {
        return [this](const std::wstring& code) -> std::shared_ptr<pvn::Material> {
            ++lookups;
            if (code == L"FAIL") throw std::runtime_error("database gone");
            for (const auto& material : {board, plain})
                if (material->externalLabel == code) return material;
            return nullptr;
        };
    }

    std::size_t import(const std::wstring& text, const DelimitedTextSettings& settings) {
        return importDelimitedText(order, text, settings, lookup());
    }

    pvn::Order order;
    std::shared_ptr<pvn::Material> board = pvn::testing::material(L"ЛДСП Дуб");
    std::shared_ptr<pvn::Material> plain = pvn::testing::material(L"ДВП");
    int lookups = 0;
};

TEST_F(DelimitedTextTest, AppliesEachPieceByItsColumn) {
    const auto settings =
        settingsOf({ImportedColumn::partLabel, ImportedColumn::partName, ImportedColumn::partLength,
                    ImportedColumn::partWidth, ImportedColumn::partQuantity},
                   L";");
    ASSERT_EQ(import(L"A1;Полка;600;400;2\r\n\r\nA2;Дно;600,5;300;1\r\n", settings), 2u);
    ASSERT_EQ(order.parts.size(), 2u);
    const auto& shelf = order.parts[0];
    EXPECT_EQ(shelf.getLabel(), L"A1");
    EXPECT_EQ(shelf.getName(), L"Полка");
    EXPECT_DOUBLE_EQ(shelf.getWidth(), 0.6);
    EXPECT_DOUBLE_EQ(shelf.getHeight(), 0.4);
    EXPECT_EQ(shelf.getQuantity(), 2);
    EXPECT_EQ(shelf.material, nullptr);
    EXPECT_NEAR(order.parts[1].getWidth(), 0.6005, 1e-12);  // a decimal comma
}

TEST_F(DelimitedTextTest, SplitsAtEverySeparatorAndDropsTrailingEmptyPieces) {
    struct Case {
        std::wstring line;
        std::wstring separators;
        std::vector<std::wstring> pieces;
    };
    const Case cases[] = {
        {L"a;;b", L";", {L"a", L"", L"b"}},
        {L"a;b;;", L";", {L"a", L"b"}},
        {L";a", L";", {L"", L"a"}},
        {L";;", L";", {}},
        {L"a b\tc,d;e", L"\t ,;", {L"a", L"b", L"c", L"d", L"e"}},
        {L"a b\tc", L"\t", {L"a b", L"c"}},
        {L"", L";", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitPieces(c.line, c.separators), c.pieces) << c.line.size();
    EXPECT_EQ(replaceCommaByDot(L"1,5,0"), L"1.5.0");
}

TEST_F(DelimitedTextTest, SkipsPiecesThatFailAndKeepsThePart) {
    const auto settings = settingsOf({ImportedColumn::partLength, ImportedColumn::partWidth,
                                      ImportedColumn::partQuantity, ImportedColumn::materialCode},
                                     L"\t");
    // Every piece fails: a text, a length beyond the format, a negative
    // count, a code no material carries.
    ASSERT_EQ(import(L"длина\t200000\t-1\tNONE", settings), 1u);
    const pvn::PartComponent defaults;
    const auto& part = order.parts[0];
    EXPECT_EQ(part.getWidth(), defaults.getWidth());
    EXPECT_EQ(part.getHeight(), defaults.getHeight());
    EXPECT_EQ(part.getQuantity(), defaults.getQuantity());
    EXPECT_EQ(part.material, nullptr);
    EXPECT_EQ(lookups, 1);

    // One bad piece among good ones: the others still apply.
    import(L"500\tx\t3", settings);
    EXPECT_DOUBLE_EQ(order.parts[1].getWidth(), 0.5);
    EXPECT_EQ(order.parts[1].getHeight(), defaults.getHeight());
    EXPECT_EQ(order.parts[1].getQuantity(), 3);

    // A count is kept to the part quantity range that opening an order checks.
    import(L"500\t300\t1000000\n500\t300\t1000001", settings);
    ASSERT_EQ(order.parts.size(), 4u);
    EXPECT_EQ(order.parts[2].getQuantity(), 1000000);
    EXPECT_EQ(order.parts[3].getQuantity(), defaults.getQuantity());
}

TEST_F(DelimitedTextTest, ScalesSizesAndMatchesPiecesToColumns) {
    auto settings = settingsOf(
        {ImportedColumn::partLength, ImportedColumn::skipped, ImportedColumn::partLabel}, L";");
    settings.scale = 10;
    import(L"60;ignored;A;extra;more", settings);  // more pieces than columns
    import(L"70", settings);                       // a column without a piece
    EXPECT_DOUBLE_EQ(order.parts[0].getWidth(), 0.6);
    EXPECT_EQ(order.parts[0].getLabel(), L"A");
    EXPECT_DOUBLE_EQ(order.parts[1].getWidth(), 0.7);
    EXPECT_EQ(order.parts[1].getLabel(), L"");

    // An empty separator set splits at tabs.
    settings.separators.clear();
    settings.scale = 1;
    import(L"300\tx\tB;C", settings);
    EXPECT_DOUBLE_EQ(order.parts[2].getWidth(), 0.3);
    EXPECT_EQ(order.parts[2].getLabel(), L"B;C");
}

TEST_F(DelimitedTextTest, ReadsTheRotationAnswer) {
    const auto settings = settingsOf({ImportedColumn::partLabel, ImportedColumn::rotation}, L";");
    struct Case {
        std::wstring line;
        bool rotable;
    };
    const Case cases[] = {
        {L"a;да", true}, {L"a;ДА", true},  {L"a;yes", true},  {L"a;Yes", true},  {L"a;1", true},
        {L"a;0", false}, {L"a;;b", false}, {L"a;нет", false}, {L"a; да", false},
    };
    for (const auto& c : cases) {
        auto withDefault = settings;
        withDefault.rotableByDefault = !c.rotable;
        import(c.line, withDefault);
        EXPECT_EQ(order.parts.back().getRotable(), c.rotable) << order.parts.size();
    }
    // A line without a rotation piece keeps the default.
    auto rotable = settings;
    rotable.rotableByDefault = true;
    import(L"b", rotable);
    EXPECT_TRUE(order.parts.back().getRotable());
}

TEST_F(DelimitedTextTest, TakesMaterialsByCodeOrTheDefault) {
    auto settings = settingsOf({ImportedColumn::partLabel, ImportedColumn::materialCode}, L";");
    settings.defaultMaterial = board;
    import(L"a\nb;P-2\nc;NONE\nd;", settings);
    ASSERT_EQ(order.parts.size(), 4u);
    EXPECT_EQ(order.parts[0].material, board);
    EXPECT_FALSE(order.parts[0].getRotable());  // a board with texture
    EXPECT_EQ(order.parts[1].material, plain);
    EXPECT_TRUE(order.parts[1].getRotable());     // no texture: it may be turned
    EXPECT_EQ(order.parts[2].material, nullptr);  // no material has the code
    EXPECT_EQ(order.parts[3].material, board);    // an empty piece changes nothing
    EXPECT_EQ(lookups, 2);

    // The default rotation is set after the default material.
    settings.defaultMaterial = plain;
    settings.rotableByDefault = false;
    import(L"e", settings);
    EXPECT_EQ(order.parts.back().material, plain);
    EXPECT_FALSE(order.parts.back().getRotable());
}

// A long list names a few boards again and again: each code is looked up
// once per import, a code no material carries too.
TEST_F(DelimitedTextTest, LooksEachCodeUpOncePerImport) {
    const auto settings =
        settingsOf({ImportedColumn::partLabel, ImportedColumn::materialCode}, L";");
    std::map<std::wstring, int> asked;
    const MaterialLookup counting = [&](const std::wstring& code) -> std::shared_ptr<pvn::Material> {
        ++asked[code];
        return code == L"B-1" ? board : code == L"P-2" ? plain : nullptr;
    };
    ASSERT_EQ(importDelimitedText(order, L"a;B-1\nb;P-2\nc;B-1\nd;NONE\ne;P-2\nf;NONE\ng;B-1\n",
                                  settings, counting),
              7u);
    EXPECT_EQ(asked, (std::map<std::wstring, int>{{L"B-1", 1}, {L"NONE", 1}, {L"P-2", 1}}));
    const std::shared_ptr<pvn::Material> expected[] = {board, plain,   board, nullptr,
                                                       plain, nullptr, board};
    for (std::size_t i = 0; i < order.parts.size(); ++i)
        EXPECT_EQ(order.parts[i].material, expected[i]) << order.parts[i].getLabel();

    // The next import asks afresh: the catalogue may have changed meanwhile.
    importDelimitedText(order, L"h;P-2\ni;P-2\n", settings, counting);
    EXPECT_EQ(asked[L"P-2"], 2);
}

// A look-up that raises is the database failing, not a piece that does not
// read: the import stops with the error, wherever the line stands, and the
// order keeps the parts it had, none added.
TEST_F(DelimitedTextTest, ADatabaseFailureInTheLookUpStopsTheImportAndChangesNothing) {
    const auto settings =
        settingsOf({ImportedColumn::partLabel, ImportedColumn::materialCode}, L";");
    order.parts.emplace_back().setLabel(L"до импорта");
    for (const std::wstring text : {L"a;FAIL\nb;B-1\n", L"a;B-1\nb;P-2\nc;FAIL\nd;B-1\n"}) {
        SCOPED_TRACE(tools::toNarrow(text));
        lookups = 0;
        EXPECT_THROW(import(text, settings), std::runtime_error);
        ASSERT_EQ(order.parts.size(), 1u);
        EXPECT_EQ(order.parts[0].getLabel(), L"до импорта");
    }
    // The lines after the failure are not read.
    EXPECT_EQ(lookups, 3);
}

// The order's file cannot hold most control characters and its database
// would: the import puts a blank in their place, tab aside.
TEST_F(DelimitedTextTest, ReplacesControlCharactersInLabelsAndNames) {
    const auto settings = settingsOf({ImportedColumn::partLabel, ImportedColumn::partName}, L";");
    import(L"A\u0001B\u001F;Полка\u0007\u007F\u0085 2\rx\tпосле\r\n", settings);
    ASSERT_EQ(order.parts.size(), 1u);
    EXPECT_EQ(order.parts[0].getLabel(), L"A B ");
    EXPECT_EQ(order.parts[0].getName(), L"Полка    2 x\tпосле");
}

TEST_F(DelimitedTextTest, KeepsThePartsAlreadyInTheOrder) {
    order.parts.emplace_back(cutting::makePartScheme(L"old", L"", false, 0.5, 0.5), 4);
    const auto settings = settingsOf({ImportedColumn::partLabel}, L"\t");
    EXPECT_EQ(import(L"\n\r\n\n", settings), 0u);
    EXPECT_EQ(import(L"x\r\ny", settings), 2u);
    ASSERT_EQ(order.parts.size(), 3u);
    EXPECT_EQ(order.parts[0].getLabel(), L"old");
    EXPECT_EQ(order.parts[0].getQuantity(), 4);
    EXPECT_EQ(order.parts[2].getLabel(), L"y");
}

}  // namespace
}  // namespace qz::Tavrin::testing
