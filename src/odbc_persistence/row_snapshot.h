#pragma once
// The rows of a selection copied out of the recordset's holders. A
// serializer that writes or deletes the rows of a collection while it goes
// through them reads them all first: a driver need not keep an open cursor
// stable while the same connection changes its table. A save also compares
// the row it wants with the row it found, to write only what changed.
#include <cstdint>
#include <vector>

#include "odbc/recordset.h"

namespace qz::odbc_persistence {

class RowSnapshot {
public:
    // The values the recordset's holders carry now.
    explicit RowSnapshot(odbc::Recordset& recordset);
    // Puts the values back into the holders of the same recordset, or into
    // holders of the same types in the same order.
    void restore(odbc::Recordset& recordset) const;
    void restore(const std::vector<odbc::IDataHolder*>& holders) const;

    // The same values: texts up to their end, numbers bit for bit.
    bool operator==(const RowSnapshot& other) const { return values_ == other.values_ && bytes_ == other.bytes_; }
    bool operator!=(const RowSnapshot& other) const { return !(*this == other); }

    bool isNull(std::size_t column) const { return values_[column].null; }

    // This row with each column that equals base's taken from stored: what
    // this row changed since base, over what is stored. The three rows are
    // of one table.
    RowSnapshot mergedOver(const RowSnapshot& base, const RowSnapshot& stored) const;
    void setNull(std::size_t column);

private:
    RowSnapshot() = default;
    // The offset of each column's bytes in bytes_.
    std::vector<std::size_t> offsets() const;
    bool sameValue(std::size_t column, std::size_t offset, const RowSnapshot& other, std::size_t otherOffset) const;

    // The bytes of the values stand one after another in one buffer: a save
    // holds a snapshot of every stored row it may write, and one allocation
    // per value made reading, comparing and freeing them cost the most.
    struct Value {
        bool null;
        std::uint32_t length;  // of the value's bytes, 0 when null
        bool operator==(const Value& other) const { return null == other.null && length == other.length; }
    };
    template <class HolderAt>
    void restoreInto(std::size_t count, HolderAt holderAt) const;

    std::vector<Value> values_;
    std::vector<unsigned char> bytes_;
};

// Fetches every row of the executed selection and closes its cursor.
std::vector<RowSnapshot> fetchRows(odbc::Recordset& recordset);

}  // namespace qz::odbc_persistence
