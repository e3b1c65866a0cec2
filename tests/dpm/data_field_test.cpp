/*
 * Checks the data fields that join a record's getter and setter to the text of a grid cell. Tests
 * write through a field and look at the Board member directly, so a fault in reading can't hide
 * one in writing. Bad input is treated by kind: numbers are clamped or ignored, long strings are
 * cut, short ones throw, and lookups refuse text altogether. A field built without a setter is
 * read-only and drops writes.
 */
#include <gtest/gtest.h>

#include <wx/grid.h>

#include "domains/domain_errors.h"
#include "dpm/property_data_fields.h"
#include "dpm/test_records.h"
#include "tools/errors.h"

namespace qz::dpm {
namespace {

using testing::Board;
using testing::Grain;
using testing::Material;

// ---- text written into a field and the value the record keeps

struct IntCase {
    const wchar_t* text;
    // Expected count after the write. The test starts from 7, so 7 in a row means that the text
    // was ignored.
    std::int32_t kept;
};

TEST(IntDataField, TextIsRoundedClampedOrIgnored) {
    IntPropertyDataField<Board> field(L"Количество", domains::IntegerDomain(L"", 1, 100),
                                      &Board::getCount, &Board::setCount);
    // Text is read as a real number, rounded and clamped: 12.6 gives 13 and 250 gives 100. 1e300
    // fits no integer type, so it has to be clamped before it is converted.
    const IntCase cases[] = {
        {L"12.6", 13}, {L"12.4", 12}, {L"250", 100}, {L"-5", 1}, {L"100.4", 100},
        {L"abc", 7},   {L"", 7},      {L"42", 42},   {L" 9", 9}, {L"1e300", 100},
    };
    for (const IntCase& c : cases) {
        Board board;
        board.count = 7;
        field.setAsString(&board, c.text);
        EXPECT_EQ(board.count, c.kept) << "text [" << tools::toNarrow(c.text) << "]";
    }
}

TEST(IntDataField, TextFormAndTypeIgnoreTheBounds) {
    IntPropertyDataField<Board> field(L"n", domains::IntegerDomain(L"", 1, 100),
                                      &Board::getCount, &Board::setCount);
    Board board;
    board.count = -3000;  // stored behind the field's back
    // Reading doesn't clamp, so a value outside the bounds is shown as it is stored.
    EXPECT_EQ(field.getAsString(&board), L"-3000");
    // wxGrid reads the numbers after the colon as width and precision, so an integer column uses
    // the float cell type with no decimals.
    EXPECT_EQ(field.getTypeName(), L"double:1,0");
}

TEST(IntPropertyDataField, ClampsValuesBeforeTheSetter) {
    IntPropertyDataField<Board> field(L"n", domains::IntegerDomain(L"", 1, 100),
                                      &Board::getCount, &Board::setCount);
    Board board;
    // Skips the text parsing but not the bounds, so the setter receives 100 and not 1000.
    field.setValue(&board, 1000);
    EXPECT_EQ(board.count, 100);
    field.setValue(&board, -1000);
    EXPECT_EQ(board.count, 1);
}

struct DoubleCase {
    const wchar_t* text;
    double kept;
};

TEST(DoubleDataField, MillimetreTextIsStoredInMetres) {
    DoublePropertyDataField<Board> field(L"Длина", testing::millimetres(), &Board::getLength,
                                         &Board::setLength);
    // Text is in millimetres, the kept value in metres. 0.004 mm is 0.000004 m and rounds to 0;
    // 200000 mm is 200 m and is clamped to 100. Text that is no number leaves the 0.5 set before
    // the write. A value out of range is no error here, unlike in the domain's own parsing.
    const DoubleCase cases[] = {
        {L"12.5", 0.0125},  {L"2750", 2.75},    {L"0.004", 0.0},  // below the step
        {L"-1", 0.0},       {L"200000", 100.0}, {L"abc", 0.5},
        {L"", 0.5},         {L"1,5", 0.5},  // no locale: a comma is no decimal point
    };
    for (const DoubleCase& c : cases) {
        Board board;
        board.length = 0.5;
        field.setAsString(&board, c.text);
        EXPECT_NEAR(board.length, c.kept, 1e-12) << "text [" << tools::toNarrow(c.text) << "]";
    }
    Board board;
    board.length = 0.0125;
    EXPECT_EQ(field.getAsString(&board), L"12.5");
    EXPECT_EQ(field.getTypeName(), L"double:1,1");
}

TEST(StringDataField, LongTextIsCutShortTextRaises) {
    StringPropertyDataField<Board> field(L"Имя", domains::StringDomain{2, 5}, &Board::getName,
                                         &Board::setName);
    Board board;
    field.setAsString(&board, L"Столешни");  // eight characters
    EXPECT_EQ(board.name, L"Столе");
    field.setAsString(&board, L"Дуб");
    EXPECT_EQ(board.name, L"Дуб");
    // Text that is too long can be cut to fit, but text below the minimum of 2 can't be repaired,
    // so it throws. The exception comes before the setter runs, and the name stays as it was.
    EXPECT_THROW(field.setAsString(&board, L"Я"), domains::under_bound_value);
    EXPECT_EQ(board.name, L"Дуб");
    EXPECT_EQ(field.getAsString(&board), L"Дуб");
    EXPECT_EQ(field.getTypeName(), L"string:5");
}

TEST(StringDataField, CyrillicNameOfFullLengthStaysWhole) {
    StringPropertyDataField<Board> field(L"Имя", domains::StringDomain{0, 127}, &Board::getName,
                                         &Board::setName);
    // 127 of these letters take 254 bytes in UTF-8, so a limit counted in bytes would cut the name
    // in half. Two more letters are added on writing and have to be dropped.
    const std::wstring name(127, L'Ж');
    Board board;
    field.setAsString(&board, name + L"ЖЖ");
    EXPECT_EQ(board.name, name);
    EXPECT_EQ(field.getTypeName(), L"string:127");
}

struct BoolCase {
    const wchar_t* text;
    bool kept;
};

TEST(BoolDataField, OnlyTheTextOneIsTrue) {
    BoolPropertyDataField<Board> field(L"Кромка", &Board::getEdged, &Board::setEdged);
    const BoolCase cases[] = {{L"1", true}, {L"0", false}, {L"yes", false},
                              {L"", false}, {L"true", false}, {L" 1", false}};
    for (const BoolCase& c : cases) {
        Board board;
        // Starts from the opposite of the expected value, so a write that did nothing would be
        // noticed.
        board.edged = !c.kept;
        field.setAsString(&board, c.text);
        EXPECT_EQ(board.edged, c.kept) << "text [" << tools::toNarrow(c.text) << "]";
        EXPECT_EQ(field.getAsString(&board), c.kept ? L"1" : L"0");
    }
    EXPECT_EQ(field.getTypeName(), L"bool");
    int horizontal = 0, vertical = 0;
    field.getCellAttr()->GetAlignment(&horizontal, &vertical);
    EXPECT_EQ(horizontal, wxALIGN_CENTRE);
    EXPECT_EQ(vertical, wxALIGN_CENTRE);
}

// ---- enumerations

EnumPropertyDataField<Board, Grain> grainField() {
    // Choices are tied to the enumerators by position: 0 is none, 1 is along, 2 is across. The
    // order of the labels therefore has to follow that of the enumeration.
    return EnumPropertyDataField<Board, Grain>(L"Текстура", L"нет,вдоль,поперёк",
                                               &Board::getGrain, &Board::setGrain);
}

struct EnumCase {
    const wchar_t* text;
    Grain kept;
};

TEST(EnumDataField, IndexOutsideTheChoicesIsIgnored) {
    auto field = grainField();
    // The text holds an index, not a label. With three choices 2 is the last valid one; 3, -1 and
    // the largest 32-bit value leave the grain at `along`, as set before the write.
    const EnumCase cases[] = {{L"2", Grain::across}, {L"0", Grain::none}, {L"3", Grain::along},
                              {L"-1", Grain::along}, {L"2147483647", Grain::along}};
    for (const EnumCase& c : cases) {
        Board board;
        board.grain = Grain::along;
        field.setAsString(&board, c.text);
        EXPECT_EQ(board.grain, c.kept) << "text [" << tools::toNarrow(c.text) << "]";
    }
    Board board;
    // Neither call may change the new record: 5 lies past the last choice and -1 before the first.
    field.setValueAsLong(&board, 5);
    field.setValue(&board, -1);
    EXPECT_EQ(board.grain, Grain::none);
    field.setValueAsLong(&board, 1);
    EXPECT_EQ(board.grain, Grain::along);
    EXPECT_EQ(field.getValueAsLong(&board), 1);
    EXPECT_EQ(field.getAsString(&board), L"1");
}

TEST(EnumDataField, TextThatIsNoNumberRaises) {
    auto field = grainField();
    Board board;
    EXPECT_THROW(field.setAsString(&board, L"вдоль"), domains::invalid_domain_value);
    // This number doesn't fit 32 bits, so parsing fails and throws. 2147483647 above does fit and
    // is merely ignored as an index.
    EXPECT_THROW(field.setAsString(&board, L"9999999999"), domains::invalid_domain_value);
    EXPECT_EQ(board.grain, Grain::none);
}

TEST(EnumDataField, ChoicesTypeAndCellEditor) {
    auto field = grainField();
    EXPECT_EQ(field.getChoices(), L"нет,вдоль,поперёк");
    EXPECT_EQ(field.getChoiceCount(), 3);
    EXPECT_EQ(field.getTypeName(), L"choice");
    EXPECT_TRUE(field.canGetValueAs(L"long"));
    EXPECT_FALSE(field.canGetValueAs(L"double"));
    EXPECT_TRUE(field.getCellAttr()->HasEditor());
    EXPECT_TRUE(field.getCellAttr()->HasRenderer());
    // An empty item between two commas is a choice too.
    EnumPropertyDataField<Board, Grain> gaps(L"g", L"a,,c", &Board::getGrain, &Board::setGrain);
    EXPECT_EQ(gaps.getChoiceCount(), 3);
}

// ---- read-only fields and the operations a field does not have

TEST(ReadOnlyDataField, FieldsWithoutSetterIgnoreEveryWrite) {
    Board board;
    board.count = 5;
    board.length = 1;
    board.name = L"Дуб";
    board.edged = true;
    board.grain = Grain::along;
    IntPropertyDataField<Board> count(L"n", domains::IntegerDomain(L"", 0, 10), &Board::getCount);
    DoublePropertyDataField<Board> length(L"l", testing::millimetres(), &Board::getLength);
    StringPropertyDataField<Board> name(L"s", domains::StringDomain{0, 9}, &Board::getName);
    BoolPropertyDataField<Board> edged(L"b", &Board::getEdged);
    EnumPropertyDataField<Board, Grain> grain(L"e", L"a,b,c", &Board::getGrain);
    // The base pointers let one loop ask fields of five different types the same questions.
    const IDataField* fields[] = {&count, &length, &name, &edged, &grain};
    for (const IDataField* field : fields) {
        EXPECT_TRUE(field->isReadOnly()) << tools::toNarrow(field->getName());
        EXPECT_TRUE(field->getCellAttr()->IsReadOnly()) << tools::toNarrow(field->getName());
    }
    // Each value written here would be valid for its field, such as 7 within 0 to 10, so the
    // missing setter is the one reason why nothing changes.
    count.setAsString(&board, L"7");
    length.setAsString(&board, L"500");
    name.setAsString(&board, L"Бук");
    edged.setAsString(&board, L"0");
    grain.setValueAsLong(&board, 2);
    EXPECT_EQ(board.count, 5);
    EXPECT_EQ(board.length, 1);
    EXPECT_EQ(board.name, L"Дуб");
    EXPECT_TRUE(board.edged);
    EXPECT_EQ(board.grain, Grain::along);
}

TEST(DataField, WritableFieldCellsAreEditableAndNeverOverflow) {
    StringPropertyDataField<Board> name(L"s", domains::StringDomain{0, 9}, &Board::getName,
                                        &Board::setName);
    EXPECT_FALSE(name.isReadOnly());
    EXPECT_FALSE(name.getCellAttr()->IsReadOnly());
    // Overflow is off, so that a long text isn't drawn across empty neighbouring cells.
    EXPECT_FALSE(name.getCellAttr()->GetOverflow());
}

TEST(DataField, LongAccessOfFieldsWithoutItIsAnAssertion) {
    IntPropertyDataField<Board> count(L"n", domains::IntegerDomain(L"", 0, 10), &Board::getCount,
                                      &Board::setCount);
    Board board;
    // canGetValueAs is the question to ask first: where it answers false, both long accessors
    // raise an assertion and don't return a stand-by value.
    EXPECT_FALSE(count.canGetValueAs(L"long"));
    EXPECT_THROW(count.getValueAsLong(&board), tools::assertion_failed);
    EXPECT_THROW(count.setValueAsLong(&board, 1), tools::assertion_failed);
}

// ---- lookups

class NoChooser : public ILookupDataFieldEditor {
public:
    // Answers that nothing was chosen and leaves the value alone. That is enough here, as the
    // tests set lookup values directly.
    bool chooseValue(LookupValue&) override { return false; }
};

TEST(LookupDataField, ShowsTheLookedUpRecordOrNothing) {
    auto chooser = std::make_shared<NoChooser>();
    // Both fields go through the same Board member: this one shows the material's name, the next
    // its thickness. A record set through one therefore appears in the other.
    LookupStringPropertyDataField<Board, Material> material(
        L"Материал", chooser, &Board::getMaterial, &Board::setMaterial, &Material::getName);
    LookupDoublePropertyDataField<Board, Material> thickness(
        L"Толщина", chooser, testing::millimetres(), &Board::getMaterial, &Board::setMaterial,
        &Material::getThickness);
    Board board;
    // With no material there is nothing to call the getter on, so both fields give an empty text.
    EXPECT_EQ(material.getValue(&board), L"");
    EXPECT_EQ(thickness.getAsString(&board), L"");
    auto oak = std::make_shared<Material>(L"Дуб 16", 0.016);
    material.setLookupValue(&board, oak);
    EXPECT_EQ(board.material, oak);
    EXPECT_EQ(material.getLookupValue(&board), oak);
    EXPECT_EQ(material.getAsString(&board), L"Дуб 16");
    EXPECT_EQ(thickness.getValue(&board), L"16.0");
    EXPECT_EQ(material.getTypeName(), L"lookup");
    EXPECT_EQ(material.getEditor(), chooser);
    EXPECT_FALSE(material.isReadOnly());
    // Read-only although it was given a setter: the thickness belongs to the looked-up material,
    // not to the board.
    EXPECT_TRUE(thickness.isReadOnly());
    thickness.setLookupValue(&board, nullptr);  // always read-only
    EXPECT_EQ(board.material, oak);
    // In a writable lookup null is a valid value and clears the reference.
    material.setLookupValue(&board, nullptr);
    EXPECT_EQ(board.material, nullptr);
}

TEST(LookupDataField, TextAndForeignRecordsAreAssertions) {
    LookupStringPropertyDataField<Board, Material> material(
        L"Материал", std::make_shared<NoChooser>(), &Board::getMaterial, &Board::setMaterial,
        &Material::getName);
    Board board;
    // Text can't identify a record, so writing it counts as a programming error and isn't silently
    // ignored.
    EXPECT_THROW(material.setAsString(&board, L"Дуб"), tools::assertion_failed);
    // The parameter accepts any kind of record, so the field checks the type itself. A record of
    // another class must be refused before it reaches the setter, which expects a Material.
    EXPECT_THROW(material.setLookupValue(&board, std::make_shared<testing::Tool>()),
                 tools::assertion_failed);
    EXPECT_EQ(board.material, nullptr);
}

}  // namespace
}  // namespace qz::dpm
