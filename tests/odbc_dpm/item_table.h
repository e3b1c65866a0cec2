#pragma once
// The tables the grid source is tried on, on both database backends: makers
// and the items that refer to them, with a grid recordset over each and a
// database field per column.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "commit_counter.h"
#include "odbc/recordset.h"
#include "odbc_dpm/odbc_data_fields.h"
#include "odbc_dpm/odbc_data_source.h"
#include "odbc_dpm/row_snapshot.h"
#include "support/odbc_backend.h"
#include "support/recording_message_sink.h"

namespace qz::odbc_dpm::testing {

using namespace qz::odbc;
using namespace qz::odbc::testing;

inline domains::IntegerDomain anyInteger() { return domains::IntegerDomain(L"", INT32_MIN, INT32_MAX); }
inline std::shared_ptr<LongDataHolder> longHolder(const std::wstring& name) {
    return std::make_shared<LongDataHolder>(name, anyInteger());
}

// Maker: id (key), name. Item: id (key), name (127 characters), quantity,
// price, kind (0..2), archive, makerId (references Maker).
struct ItemColumns {
    std::shared_ptr<LongDataHolder> id = longHolder(L"id");
    std::shared_ptr<StringDataHolder> name =
        std::make_shared<StringDataHolder>(L"name", domains::StringDomain{0, 127});
    std::shared_ptr<LongDataHolder> quantity = longHolder(L"quantity");
    std::shared_ptr<DoubleDataHolder> price = std::make_shared<DoubleDataHolder>(
        L"price", domains::FloatingPointDomain(2, L"", 0.01, 0.0, 1e6, 1.0));
    std::shared_ptr<LongDataHolder> kind = longHolder(L"kind");
    std::shared_ptr<BoolDataHolder> archive = std::make_shared<BoolDataHolder>(L"archive");
    std::shared_ptr<LongDataHolder> makerId = longHolder(L"makerId");

    void addTo(Recordset& rs) const {
        rs.addColumn(std::make_shared<Column>(id, false, true));
        rs.addColumn(std::make_shared<Column>(name, true, false));
        rs.addColumn(std::make_shared<Column>(quantity, true, false));
        rs.addColumn(std::make_shared<Column>(price, true, false));
        rs.addColumn(std::make_shared<Column>(kind, true, false));
        rs.addColumn(std::make_shared<Column>(archive, true, false));
        rs.addColumn(std::make_shared<Column>(makerId, true, false, L"Maker"));
        rs.getColumn(0)->orderIndex = 1;
    }
};

struct MakerColumns {
    std::shared_ptr<LongDataHolder> id = longHolder(L"id");
    std::shared_ptr<StringDataHolder> name =
        std::make_shared<StringDataHolder>(L"name", domains::StringDomain{0, 63});

    void addTo(Recordset& rs) const {
        rs.addColumn(std::make_shared<Column>(id, false, true));
        rs.addColumn(std::make_shared<Column>(name, true, false));
        rs.getColumn(0)->orderIndex = 1;
    }
};

// The fields of the item grid, in column order, and the key and maker fields
// that a page keeps apart to read and write a row's key and its maker.
struct ItemFields {
    ItemFields(const ItemColumns& c, const Recordset& rs)
        : key(std::make_shared<ODBCIntDataField>(L"Код", anyInteger(), c.id, rs)),
          name(std::make_shared<ODBCStringDataField>(L"Наименование",
                                                     domains::StringDomain{0, 127}, c.name, rs,
                                                     false)),
          quantity(std::make_shared<ODBCIntDataField>(
              L"Количество", domains::IntegerDomain(L"шт.", 0, 1000000), c.quantity, rs)),
          price(std::make_shared<ODBCDoubleDataField>(
              L"Цена", domains::FloatingPointDomain(2, L"руб.", 0.01, 0.0, 1e6, 1.0), c.price,
              rs)),
          kind(std::make_shared<ODBCEnumDataField>(L"Вид", L"Плита,Кромка,Фурнитура", c.kind, rs,
                                                   false)),
          archive(std::make_shared<ODBCBoolDataField>(L"Архив", c.archive, rs)),
          maker(std::make_shared<ODBCIntDataField>(L"Производитель", anyInteger(), c.makerId,
                                                   rs)) {}

    std::vector<std::shared_ptr<dpm::IDataField>> columns() const {
        return {name, quantity, price, kind, archive};
    }

    std::shared_ptr<ODBCIntDataField> key;
    std::shared_ptr<ODBCStringDataField> name;
    std::shared_ptr<ODBCIntDataField> quantity;
    std::shared_ptr<ODBCDoubleDataField> price;
    std::shared_ptr<ODBCEnumDataField> kind;
    std::shared_ptr<ODBCBoolDataField> archive;
    std::shared_ptr<ODBCIntDataField> maker;  // not shown: a new row's zero refers to no maker
};

enum ItemColumn { nameColumn, quantityColumn, priceColumn, kindColumn, archiveColumn };

template <class Backend>
class ItemGridTest : public DatabaseTest<Backend> {
protected:
    void SetUp() override {
        DatabaseTest<Backend>::SetUp();
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFailure()) return;
        Connection& on = *this->connection;
        makers = std::make_unique<Recordset>(L"Maker", on);
        makerColumns.addTo(*makers);
        makers->create(0);
        items = std::make_unique<Recordset>(L"Item", on);
        itemColumns.addTo(*items);
        items->create(0);
        on.commit();
        this->run(L"INSERT INTO Maker (id, name) VALUES (1, 'Древо')");
        items->setCursorType(SQL_CURSOR_KEYSET_DRIVEN);
        makers->setCursorType(SQL_CURSOR_KEYSET_DRIVEN);
    }

    void TearDown() override {
        source.reset();
        items.reset();
        makers.reset();
        DatabaseTest<Backend>::TearDown();
    }

    // Selects the items (in key order) and puts a source with the item fields over them.
    void openItems(int whereMode = 0, const std::wstring& condition = std::wstring()) {
        items->select(whereMode, condition);
        source = std::make_unique<ODBCDataSource>(*items);
        fields = std::make_unique<ItemFields>(itemColumns, *items);
        source->columns = fields->columns();
    }

    RowSnapshot& snapshot(int row) { return *static_cast<RowSnapshot*>(source->getRow(row)); }

    // What the page that inserts rows does before the row is left: gives it
    // its key and a maker.
    void prepareNewRow(int row, int key) {
        fields->key->setValue(&snapshot(row), key);
        fields->maker->setValue(&snapshot(row), 1);
    }
    std::wstring cell(int row, int col) { return source->GetValue(row, col).ToStdWstring(); }

    // "id|name|quantity" of every item, read by a connection of its own, so
    // only committed rows count.
    std::vector<std::wstring> committedItems() {
        auto other = this->openConnection();
        Recordset rs(L"", *other);
        rs.executeQuery(L"SELECT id, name, quantity FROM Item ORDER BY id");
        std::vector<std::wstring> rows;
        while (rs.fetch()) {
            std::wstring row;
            for (const wchar_t* column : {L"id", L"name", L"quantity"}) {
                const auto& holder = rs.getColumnByName(column)->holder;
                row += (row.empty() ? L"" : L"|") + (holder->isNull() ? L"NULL" : holder->getAsString());
            }
            rows.push_back(row);
        }
        return rows;
    }

    // The committed rows of a table, seen from a connection of its own that
    // is closed again (an open SQLite reader would keep writers waiting).
    int committedCount(const std::wstring& table) {
        auto other = this->openConnection();
        return this->countRows(*other, table);
    }

    std::unique_ptr<Recordset> makers;
    std::unique_ptr<Recordset> items;
    MakerColumns makerColumns;
    ItemColumns itemColumns;
    std::unique_ptr<ODBCDataSource> source;
    std::unique_ptr<ItemFields> fields;
    wx::testing::RecordingMessageSink sink;
};

}  // namespace qz::odbc_dpm::testing
