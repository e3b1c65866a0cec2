/*
 * Copies a recordset's current row into one packed byte buffer plus a null flag and length per
 * column, and copies it back into holders of the same layout. Columns are matched by position
 * alone, and a value's place in the buffer follows from the lengths before it, so bytes_ and
 * values_ must change together. Because the copy is independent of the recordset, rows can be
 * kept, compared and merged after the cursor has moved on.
 */
#include "odbc_persistence/row_snapshot.h"

#include <algorithm>

#include "tools/errors.h"

namespace qz::odbc_persistence {

RowSnapshot::RowSnapshot(odbc::Recordset& recordset) {
    const auto columns = static_cast<std::size_t>(recordset.getColumnsNumber());
    values_.reserve(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        odbc::IDataHolder& holder = *recordset.getColumn(static_cast<int>(i))->holder;
        if (holder.isNull()) {
            // A null takes no bytes, whatever its buffer still holds, so leftovers cannot make two
            // nulls differ.
            values_.push_back({true, 0});
            continue;
        }
        const auto* start = static_cast<const unsigned char*>(holder.getBuffer());
        auto length = static_cast<std::size_t>(holder.getBufferLength());
        // A text ends at its terminator; what lies behind it is left over
        // from longer values and no part of this one.
        if (holder.getCType() == SQL_C_WCHAR) {
            const auto* units = static_cast<const SQLWCHAR*>(holder.getBuffer());
            const std::size_t count = length / sizeof(SQLWCHAR);
            // The terminator is counted in, because restoring copies just these bytes and needs it
            // to cut off longer text already in the holder. With two-byte units, "AB" in a buffer
            // of ten units gives (2 + 1) * 2 = 6 bytes. The next line limits the length where no
            // terminator was found and the sum is one unit too many.
            length = (std::find(units, units + count, SQLWCHAR(0)) - units + 1) * sizeof(SQLWCHAR);
            length = std::min(length, count * sizeof(SQLWCHAR));
        }
        values_.push_back({false, static_cast<std::uint32_t>(length)});
        bytes_.insert(bytes_.end(), start, start + length);
    }
}

// The column's bytes go along with its flag, or the offsets of later columns would be wrong. With
// lengths 4, 6, 4, clearing column 1 erases bytes 4 to 9 and the last value then starts at 4. A
// column that is null already loses nothing.
void RowSnapshot::setNull(std::size_t column) {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < column; ++i) offset += values_[i].length;
    const auto at = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
    bytes_.erase(at, at + values_[column].length);
    values_[column] = Value{true, 0};
}

// Lengths 4, 0 (a null) and 6 give 0, 4, 4. Working them out once spares mergedOver a new sum for
// each column.
std::vector<std::size_t> RowSnapshot::offsets() const {
    std::vector<std::size_t> result;
    result.reserve(values_.size());
    std::size_t offset = 0;
    for (const Value& value : values_) {
        result.push_back(offset);
        offset += value.length;
    }
    return result;
}

bool RowSnapshot::sameValue(std::size_t column, std::size_t offset, const RowSnapshot& other,
                            std::size_t otherOffset) const {
    const Value& mine = values_[column];
    // Flags and lengths are compared first, since the byte comparison below uses this row's length
    // for both sides.
    if (!(mine == other.values_[column])) return false;
    const auto at = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
    return std::equal(at, at + mine.length, other.bytes_.begin() + static_cast<std::ptrdiff_t>(otherOffset));
}

// A three-way merge by column: a value equal to the base was not changed here and gives way to the
// stored one, while a changed value stays. Base (1, a), this row (1, b) and stored (2, a) give (2,
// b). Where both sides changed a column, this row's value wins.
RowSnapshot RowSnapshot::mergedOver(const RowSnapshot& base, const RowSnapshot& stored) const {
    QZ_ASSERT(base.values_.size() == values_.size() && stored.values_.size() == values_.size());
    const auto mineAt = offsets();
    const auto baseAt = base.offsets();
    const auto storedAt = stored.offsets();
    RowSnapshot merged;
    merged.values_.reserve(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const bool kept = sameValue(i, mineAt[i], base, baseAt[i]);
        const RowSnapshot& from = kept ? stored : *this;
        const std::size_t offset = kept ? storedAt[i] : mineAt[i];
        const Value& value = from.values_[i];
        merged.values_.push_back(value);
        const auto at = from.bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
        merged.bytes_.insert(merged.bytes_.end(), at, at + value.length);
    }
    return merged;
}

template <class HolderAt>
void RowSnapshot::restoreInto(std::size_t count, HolderAt holderAt) const {
    // Checked before the assertions, which build their texts on every call: this runs per value.
    if (count != values_.size()) QZ_ASSERT(count == values_.size());
    const unsigned char* next = bytes_.data();
    for (std::size_t i = 0; i < values_.size(); ++i) {
        odbc::IDataHolder& holder = holderAt(i);
        const Value& value = values_[i];
        holder.setNull(value.null);
        // Nulls have no bytes in the buffer, so next stays where it is for the following column.
        if (value.null) continue;
        if (value.length > static_cast<std::size_t>(holder.getBufferLength()))
            QZ_ASSERT(value.length <= static_cast<std::size_t>(holder.getBufferLength()));
        std::copy(next, next + value.length, static_cast<unsigned char*>(holder.getBuffer()));
        next += value.length;
    }
}

void RowSnapshot::restore(odbc::Recordset& recordset) const {
    restoreInto(static_cast<std::size_t>(recordset.getColumnsNumber()),
                [&](std::size_t i) -> odbc::IDataHolder& { return *recordset.getColumn(static_cast<int>(i))->holder; });
}

void RowSnapshot::restore(const std::vector<odbc::IDataHolder*>& holders) const {
    restoreInto(holders.size(), [&](std::size_t i) -> odbc::IDataHolder& { return *holders[i]; });
}

// Reads from the cursor's position to the end and then closes the cursor. An empty result gives an
// empty vector.
std::vector<RowSnapshot> fetchRows(odbc::Recordset& recordset) {
    std::vector<RowSnapshot> rows;
    while (recordset.fetch()) rows.emplace_back(recordset);
    recordset.closeCursor();
    return rows;
}

}  // namespace qz::odbc_persistence
