#include "odbc_persistence/row_snapshot.h"

#include <algorithm>

#include "tools/errors.h"

namespace qz::odbc_persistence {

RowSnapshot::RowSnapshot(odbc::Recordset& recordset) {
    values_.reserve(static_cast<std::size_t>(recordset.getColumnsNumber()));
    for (int i = 0; i < recordset.getColumnsNumber(); ++i) {
        odbc::IDataHolder& holder = *recordset.getColumn(i)->holder;
        Value value{holder.isNull(), {}};
        if (!value.null) {
            const auto* start = static_cast<const unsigned char*>(holder.getBuffer());
            auto length = static_cast<std::size_t>(holder.getBufferLength());
            // A text ends at its terminator; what lies behind it is left over
            // from longer values and no part of this one.
            if (holder.getCType() == SQL_C_WCHAR) {
                const auto* units = static_cast<const SQLWCHAR*>(holder.getBuffer());
                const std::size_t count = length / sizeof(SQLWCHAR);
                length = (std::find(units, units + count, SQLWCHAR(0)) - units + 1) * sizeof(SQLWCHAR);
                length = std::min(length, count * sizeof(SQLWCHAR));
            }
            value.bytes.assign(start, start + length);
        }
        values_.push_back(std::move(value));
    }
}

template <class HolderAt>
void RowSnapshot::restoreInto(std::size_t count, HolderAt holderAt) const {
    // Checked before the assertions, which build their texts on every call: this runs per value.
    if (count != values_.size()) QZ_ASSERT(count == values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        odbc::IDataHolder& holder = holderAt(i);
        const Value& value = values_[i];
        holder.setNull(value.null);
        if (value.null) continue;
        if (value.bytes.size() > static_cast<std::size_t>(holder.getBufferLength()))
            QZ_ASSERT(value.bytes.size() <= static_cast<std::size_t>(holder.getBufferLength()));
        std::copy(value.bytes.begin(), value.bytes.end(), static_cast<unsigned char*>(holder.getBuffer()));
    }
}

void RowSnapshot::restore(odbc::Recordset& recordset) const {
    restoreInto(static_cast<std::size_t>(recordset.getColumnsNumber()),
                [&](std::size_t i) -> odbc::IDataHolder& { return *recordset.getColumn(static_cast<int>(i))->holder; });
}

void RowSnapshot::restore(const std::vector<odbc::IDataHolder*>& holders) const {
    restoreInto(holders.size(), [&](std::size_t i) -> odbc::IDataHolder& { return *holders[i]; });
}

std::vector<RowSnapshot> fetchRows(odbc::Recordset& recordset) {
    std::vector<RowSnapshot> rows;
    while (recordset.fetch()) rows.emplace_back(recordset);
    recordset.closeCursor();
    return rows;
}

}  // namespace qz::odbc_persistence
