/*
 * Checks, on each backend, how grid fields find their column and read, write and describe its
 * values. Rows are inserted first, then openItems selects them and builds the source and the
 * fields over the same recordset. A test takes a row pointer from the source and hands it to a
 * field, which supplies the column. The last test binds its own fields to a free query instead.
 */
#include "odbc_dpm/odbc_data_fields.h"

#include <wx/grid.h>

#include "item_table.h"
#include "tools/errors.h"

namespace qz::odbc_dpm::testing {
namespace {

template <class Backend>
class ODBCDataFieldsTest : public ItemGridTest<Backend> {};
// Each test below is instantiated once per backend. The fixture's base depends on the template
// parameter, so inherited members need this-> to be found.
TYPED_TEST_SUITE(ODBCDataFieldsTest, Backends, BackendNames);

TYPED_TEST(ODBCDataFieldsTest, TypesAndReadOnlyColumns) {
    this->openItems();
    struct Expected {
        std::shared_ptr<dpm::IDataField> field;
        const wchar_t* typeName;
        bool readOnly;
        int columnIndex;
    };
    const ItemFields& f = *this->fields;
    // ItemFields passes a final false for name and kind, and these are the editable ones; the
    // fields built without that argument report read-only.
    const Expected table[] = {
        {f.key, L"double:1,0", true, 0},       {f.name, L"string:127", false, 1},
        {f.quantity, L"double:1,0", true, 2},  {f.price, L"double:1,2", true, 3},
        {f.kind, L"choice", false, 4},         {f.archive, L"bool", true, 5},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.field->getName());
        EXPECT_EQ(e.field->getTypeName(), e.typeName);
        EXPECT_EQ(e.field->isReadOnly(), e.readOnly);
        // wxGrid asks the cell attribute whether a cell can be edited, so it has to agree with the
        // field.
        EXPECT_EQ(e.field->getCellAttr()->IsReadOnly(), e.readOnly);
    }
    EXPECT_EQ(f.key->getColumnIndex(), 0);
    EXPECT_EQ(f.name->getColumnIndex(), 1);
    EXPECT_EQ(f.archive->getColumnIndex(), 5);
}

TYPED_TEST(ODBCDataFieldsTest, ValuesGoThroughTheRowsColumns) {
    this->run(L"INSERT INTO Item (id, name, quantity, price, kind, archive) "
              L"VALUES (1, 'Фасад', 3, 12.5, 1, 1)");
    // The columns left out here are NULL, which the fields read as 0 or false below.
    this->run(L"INSERT INTO Item (id, name) VALUES (2, 'Цоколь')");
    this->openItems();
    ASSERT_EQ(this->source->GetNumberRows(), 2);
    const ItemFields& f = *this->fields;
    void* first = this->source->getRow(0);
    void* second = this->source->getRow(1);
    // One field serves every row: reading one row leaves the other alone.
    EXPECT_EQ(f.name->getValue(first), L"Фасад");
    EXPECT_EQ(f.name->getValue(second), L"Цоколь");
    EXPECT_EQ(f.quantity->getValue(first), 3);
    EXPECT_EQ(f.quantity->getValue(second), 0);
    EXPECT_DOUBLE_EQ(f.price->getValue(first), 12.5);
    EXPECT_EQ(f.price->getAsString(first), L"12.50");
    EXPECT_EQ(f.kind->getValue(first), 1);
    EXPECT_TRUE(f.archive->getValue(first));
    EXPECT_FALSE(f.archive->getValue(second));

    // Text goes through the typed interfaces: clamped, cut, ignored.
    f.quantity->setAsString(second, L"2000000");
    // The field's own range ends at 1000000, so 2000000 is clamped to it. Being read-only does not
    // stop a direct call of the setter.
    EXPECT_EQ(f.quantity->getValue(second), 1000000);
    f.kind->setAsString(second, L"7");  // names no choice
    EXPECT_EQ(f.kind->getValue(second), 0);
    // A NULL kind also reads as 0, so only this check shows that the unknown text left the column
    // untouched. Index 4 counts the recordset's columns, with the key at 0.
    EXPECT_TRUE(this->snapshot(1).isNull(4));
    f.kind->setValueAsLong(second, 2);
    EXPECT_EQ(f.kind->getValue(second), 2);
    // kindColumn is 3, a grid position: the key is not among the grid's columns, so positions
    // there are one lower than in the recordset.
    EXPECT_EQ(this->source->GetValueAsLong(1, kindColumn), 2);
    // Three characters over the width of 127: the tail is dropped and no error is raised.
    f.name->setAsString(second, std::wstring(130, L'ы'));
    EXPECT_EQ(f.name->getValue(second), std::wstring(127, L'ы'));
    EXPECT_EQ(f.name->getValue(first), L"Фасад");
}

// PostgreSQL folds unquoted names to lower case, so a field finds its
// column whatever the letter case of its holder's name.
TYPED_TEST(ODBCDataFieldsTest, ColumnsAreFoundWithoutRegardToCase) {
    this->run(L"INSERT INTO Item (id, name, makerId) VALUES (4, 'Ящик', 1)");
    Recordset query(L"", *this->connection);
    query.executeQuery(L"SELECT id AS ItemKey, name AS ItemName, makerId FROM Item");
    ODBCDataSource rows(query);
    ASSERT_EQ(rows.GetNumberRows(), 1);

    auto key = longHolder(L"ITEMKEY");
    ODBCIntDataField keyField(L"Код", anyInteger(), key, query);
    // The field's holder must have the same width as the query's column, so the domain is taken
    // from the column the query described.
    const auto described = std::dynamic_pointer_cast<StringDataHolder>(
        query.getColumnByName(L"itemname")->holder);
    ASSERT_TRUE(described);
    ODBCStringDataField nameField(L"Наименование", described->getDomain(),
                                  std::make_shared<StringDataHolder>(L"ItemName",
                                                                     described->getDomain()),
                                  query, true);
    ODBCIntDataField makerField(L"Производитель", anyInteger(), longHolder(L"MAKERID"), query);
    EXPECT_EQ(keyField.getValue(rows.getRow(0)), 4);
    EXPECT_EQ(nameField.getValue(rows.getRow(0)), L"Ящик");
    EXPECT_EQ(makerField.getValue(rows.getRow(0)), 1);

    // An unknown column name is refused when the field is constructed, before any row is read.
    EXPECT_THROW(ODBCIntDataField(L"x", anyInteger(), longHolder(L"missing"), query),
                 std::logic_error);
    // A holder of another width would be overrun by the row's bytes.
    EXPECT_THROW(ODBCStringDataField(L"x", domains::StringDomain{0, 5},
                                     std::make_shared<StringDataHolder>(
                                         L"itemName", domains::StringDomain{0, 5}),
                                     query, true),
                 tools::assertion_failed);
}

}  // namespace
}  // namespace qz::odbc_dpm::testing
