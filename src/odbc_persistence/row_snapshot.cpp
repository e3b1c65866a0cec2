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
            value.bytes.assign(start, start + holder.getBufferLength());
        }
        values_.push_back(std::move(value));
    }
}

void RowSnapshot::restore(odbc::Recordset& recordset) const {
    QZ_ASSERT(static_cast<std::size_t>(recordset.getColumnsNumber()) == values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        odbc::IDataHolder& holder = *recordset.getColumn(static_cast<int>(i))->holder;
        const Value& value = values_[i];
        holder.setNull(value.null);
        if (value.null) continue;
        QZ_ASSERT(value.bytes.size() == static_cast<std::size_t>(holder.getBufferLength()));
        std::copy(value.bytes.begin(), value.bytes.end(),
                  static_cast<unsigned char*>(holder.getBuffer()));
    }
}

std::vector<RowSnapshot> fetchRows(odbc::Recordset& recordset) {
    std::vector<RowSnapshot> rows;
    while (recordset.fetch()) rows.emplace_back(recordset);
    recordset.closeCursor();
    return rows;
}

}  // namespace qz::odbc_persistence
