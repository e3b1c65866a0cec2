/*
 * Checks, without a database, the objects that hold one column value for an ODBC binding, and the
 * column description built on them. A value enters through setValue or setAsString and leaves as a
 * value, as text, or as a raw buffer with its indicator and type codes; the tests pin how these
 * views relate. Numbers are held to the bounds of a domain and strings to a length range, while
 * text that cannot be parsed leaves the holder as it was. A NULL holder still answers with a zero
 * value, so isNull has to be asked to tell the two apart.
 */
#include "odbc/data_holder.h"

#include <gtest/gtest.h>

#include <climits>

#include "domains/domain_errors.h"
#include "odbc/column.h"

namespace qz::odbc {
namespace {

// The bounds are -10 and 100; the clamping cases below depend on them.
domains::IntegerDomain integers() { return domains::IntegerDomain(L"count", -10, 100); }
// The bounds 0 and 10 are in the units of getValue, and the factor 1000 leads to the stored
// number: 1.25 is kept as 1250.
domains::FloatingPointDomain lengths() {
    return domains::FloatingPointDomain(1, L"length", 0.001, 0.0, 10.0, 1000.0);
}
// With a factor of 1 the stored number equals the given one.
domains::SingleFloatingPointDomain shares() {
    return domains::SingleFloatingPointDomain(2, L"share", 0.01f, 0.0f, 1.0f, 1.0f);
}

TEST(DataHolderTest, NewHoldersAreNullWithZeroTexts) {
    // The pair is the least and the greatest length in characters.
    StringDataHolder text(L"name", {0, 5});
    LongDataHolder count(L"count", integers());
    DoubleDataHolder length(L"length", lengths());
    FloatDataHolder share(L"share", shares());
    BoolDataHolder flag(L"flag");
    const IDataHolder* all[] = {&text, &count, &length, &share, &flag};
    for (const IDataHolder* holder : all) {
        EXPECT_TRUE(holder->isNull()) << holder->getName();
        EXPECT_EQ(holder->getIndicator(), SQL_NULL_DATA) << holder->getName();
    }
    EXPECT_EQ(text.getValue(), L"");
    EXPECT_EQ(count.getValue(), 0);
    EXPECT_EQ(flag.getValue(), false);
    EXPECT_EQ(text.getAsString(), L"");
    EXPECT_EQ(count.getAsString(), L"0");
    // The exponent has three digits, where glibc's %e would write e+00; the text form must not
    // depend on the C library.
    EXPECT_EQ(length.getAsString(), L"0.000000e+000");
    EXPECT_EQ(share.getAsString(), L"0.000000e+000");
    EXPECT_EQ(flag.getAsString(), L"false");
}

TEST(DataHolderTest, TextFormsOfValues) {
    LongDataHolder count(L"count", integers());
    count.setValue(-7);
    DoubleDataHolder length(L"length", lengths());
    length.setValue(1.25);  // metres, stored as millimetres
    FloatDataHolder share(L"share", shares());
    share.setValue(0.5f);
    BoolDataHolder flag(L"flag");
    flag.setValue(true);
    EXPECT_EQ(count.getAsString(), L"-7");
    // The text shows the stored number, 1250, not the 1.25 that was set; setAsString reads the
    // same scale back.
    EXPECT_EQ(length.getAsString(), L"1.250000e+003");
    EXPECT_EQ(share.getAsString(), L"5.000000e-001");
    EXPECT_EQ(flag.getAsString(), L"true");
}

TEST(DataHolderTest, SetNullKeepsTheStoredValueAndIndicatorsFollowTheType) {
    LongDataHolder count(L"count", integers());
    count.setValue(42);
    EXPECT_FALSE(count.isNull());
    // A number has a fixed size, so 0 only says "not NULL"; a string says SQL_NTS instead, its end
    // being marked by a terminator.
    EXPECT_EQ(count.getIndicator(), 0);
    count.setNull(true);
    EXPECT_TRUE(count.isNull());
    // While the holder is NULL getValue answers 0, yet the buffer still has 42: the buffer means
    // something only together with the indicator.
    EXPECT_EQ(count.getValue(), 0);
    EXPECT_EQ(*static_cast<SQLINTEGER*>(count.getBuffer()), 42);

    StringDataHolder text(L"name", {0, 5});
    text.setNull(false);
    EXPECT_EQ(text.getIndicator(), SQL_NTS);
}

TEST(DataHolderTest, StringWidthCountsCharacters) {
    struct Case {
        const wchar_t* name;
        std::wstring given;
        std::wstring kept;
    } cases[] = {
        {L"fits", L"abc", L"abc"},
        {L"latin cut", L"abcdefg", L"abcde"},
        {L"cyrillic cut", L"Шкаф-купе", L"Шкаф-"},
        // Characters outside the basic plane take two UTF-16 units each.
        {L"astral", L"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
         L"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"},
    };
    // Both ways in, setValue and setAsString, must cut alike.
    for (const auto& c : cases) {
        StringDataHolder byValue(L"name", {0, 5});
        byValue.setValue(c.given);
        EXPECT_EQ(byValue.getValue(), c.kept) << c.name;
        EXPECT_EQ(byValue.getIndicator(), SQL_NTS) << c.name;
        StringDataHolder byText(L"name", {0, 5});
        byText.setAsString(c.given);
        EXPECT_EQ(byText.getValue(), c.kept) << c.name;
    }
    StringDataHolder holder(L"name", {0, 5});
    EXPECT_EQ(holder.getColumnSize(), 5u);
    // Five characters of up to two UTF-16 units each and a terminator: 5 * 2 + 1 = 11 units.
    EXPECT_EQ(holder.getBufferLength(), 11 * SQLLEN(sizeof(SQLWCHAR)));
}

TEST(DataHolderTest, StringShorterThanMinimumIsRefused) {
    StringDataHolder holder(L"code", {2, 5});
    // Too long a text is cut, but too short a one cannot be mended, so it throws and the holder
    // stays NULL.
    EXPECT_THROW(holder.setAsString(L"a"), domains::under_bound_value);
    EXPECT_TRUE(holder.isNull());
}

TEST(DataHolderTest, NumbersFromTextStopAtTheBounds) {
    struct Case {
        const wchar_t* text;
        bool null;
        std::int32_t value;
    } cases[] = {
        {L"17", false, 17},
        {L"-11", false, -10},   // below the minimum: the minimum
        {L"100000", false, 100},  // above the maximum: the maximum
        {L"abc", true, 0},      // unparsable: unchanged, NULL included
    };
    for (const auto& c : cases) {
        // A new holder for each case, so that the unparsable text meets a NULL one.
        LongDataHolder holder(L"count", integers());
        holder.setAsString(c.text);
        EXPECT_EQ(holder.isNull(), c.null) << c.text;
        EXPECT_EQ(holder.getValue(), c.value) << c.text;
    }
    LongDataHolder kept(L"count", integers());
    kept.setValue(5);
    kept.setAsString(L"abc");
    EXPECT_EQ(kept.getValue(), 5);

    DoubleDataHolder length(L"length", lengths());
    length.setAsString(L"1250");
    EXPECT_DOUBLE_EQ(length.getValue(), 1.25);
    // 99999 stands for 99.999, which is above 10 and becomes 10; the unparsable text after it
    // leaves that 10 in place.
    length.setAsString(L"99999");
    EXPECT_DOUBLE_EQ(length.getValue(), 10.0);
    length.setAsString(L"x");
    EXPECT_DOUBLE_EQ(length.getValue(), 10.0);

    FloatDataHolder share(L"share", shares());
    share.setAsString(L"-3");
    // A NULL holder also gives 0, so this check shows that -3 was really raised to the minimum.
    EXPECT_FALSE(share.isNull());
    EXPECT_FLOAT_EQ(share.getValue(), 0.0f);
}

TEST(DataHolderTest, BoolTextsAreExact) {
    BoolDataHolder flag(L"flag");
    flag.setAsString(L"True");
    EXPECT_TRUE(flag.isNull());
    flag.setAsString(L"true");
    EXPECT_TRUE(flag.getValue());
    EXPECT_EQ(*static_cast<SQLSMALLINT*>(flag.getBuffer()), 1);
    // Not one of the two exact spellings, so the true set before stays.
    flag.setAsString(L"FALSE");
    EXPECT_TRUE(flag.getValue());
    flag.setAsString(L"false");
    EXPECT_FALSE(flag.getValue());
    EXPECT_FALSE(flag.isNull());
}

TEST(DataHolderTest, TypesAndSizesOfTheBindings) {
    LongDataHolder count(L"count", integers());
    DoubleDataHolder length(L"length", lengths());
    FloatDataHolder share(L"share", shares());
    BoolDataHolder flag(L"flag");
    EXPECT_EQ(count.getCType(), SQL_C_SLONG);
    EXPECT_EQ(count.getSqlType(), SQL_INTEGER);
    // For fixed-size types the driver goes by the C type and not by a given length, so the storage
    // has to be exactly as wide as that type.
    EXPECT_EQ(count.getBufferLength(), 4);
    EXPECT_EQ(length.getCType(), SQL_C_DOUBLE);
    EXPECT_EQ(length.getSqlType(), SQL_DOUBLE);
    EXPECT_EQ(length.getBufferLength(), 8);
    EXPECT_EQ(share.getCType(), SQL_C_FLOAT);
    EXPECT_EQ(share.getSqlType(), SQL_REAL);
    EXPECT_EQ(share.getBufferLength(), 4);
    EXPECT_EQ(flag.getCType(), SQL_C_SHORT);
    EXPECT_EQ(flag.getSqlType(), SQL_SMALLINT);
    EXPECT_EQ(flag.getBufferLength(), 2);
    static_assert(sizeof(SQLLEN) == 8, "length and indicator words are 64-bit");
}

TEST(ColumnTest, ForeignKeyFollowsTheReferencedTable) {
    auto holder = std::make_shared<LongDataHolder>(L"rubricId", integers());
    EXPECT_FALSE(Column(holder, true, false).foreignKey);
    // An empty table name counts as no reference, just like an omitted one.
    EXPECT_FALSE(Column(holder, true, false, L"").foreignKey);
    const Column referencing(holder, false, false, L"Rubric");
    EXPECT_TRUE(referencing.foreignKey);
    EXPECT_EQ(referencing.orderIndex, 0);
    EXPECT_FALSE(referencing.descending);
}

}  // namespace
}  // namespace qz::odbc
