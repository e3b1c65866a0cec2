#pragma once
// One row of a query held in memory: a copy of every column's holder buffer
// with its NULL state, so that the grid can show and edit many rows through
// the one set of holders that the recordset binds.
#include <cstdint>
#include <vector>

namespace qz::odbc {
class IDataHolder;
class Recordset;
}  // namespace qz::odbc

namespace qz::odbc_dpm {

class RowSnapshot {
public:
    using Buffer = std::vector<std::uint8_t>;

    // The row the recordset's holders hold now (just fetched): clean.
    static RowSnapshot fetched(odbc::Recordset& recordset);
    // A row not in the database yet: zero bytes in every column, none NULL,
    // so a new row shows zeros, empty texts and false; new and modified.
    static RowSnapshot newRow(odbc::Recordset& recordset);

    // Copies every column into the recordset's holders, with its NULL state.
    void loadInto(odbc::Recordset& recordset) const;
    // Column index into a holder of the same kind, with its NULL state.
    void copyTo(int index, odbc::IDataHolder& holder) const;
    // A holder's value into column index; the column is no longer NULL.
    void copyFrom(int index, odbc::IDataHolder& holder);

    const std::vector<Buffer>& getFieldsData() const { return fields_; }
    bool isNull(int index) const;
    void clearNull(int index);

    bool modified = false;  // changes not saved yet
    bool isNew = false;     // not in the database yet

private:
    void checkIndex(int index) const;

    std::vector<Buffer> fields_;
    std::vector<bool> nulls_;
};

}  // namespace qz::odbc_dpm
