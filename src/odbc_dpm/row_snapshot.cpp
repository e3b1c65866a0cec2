/*
 * Moves row data between the recordset's one set of holders and byte copies kept per row. A
 * fetched row is copied out whole, loadInto puts it back before RowStore saves or deletes it, and
 * copyTo and copyFrom move one column for a grid field. The two vectors run in parallel, with one
 * entry per recordset column in the same order, so columns must not be added while snapshots are
 * in use.
 */
#include "odbc_dpm/row_snapshot.h"

#include <cstring>

#include "odbc/recordset.h"
#include "tools/errors.h"

namespace qz::odbc_dpm {
namespace {

// A holder's buffer as bytes; its length is fixed for the holder's life.
std::uint8_t* bytesOf(odbc::IDataHolder& holder) {
    return static_cast<std::uint8_t*>(holder.getBuffer());
}

std::size_t lengthOf(const odbc::IDataHolder& holder) {
    return static_cast<std::size_t>(holder.getBufferLength());
}

}  // namespace

RowSnapshot RowSnapshot::fetched(odbc::Recordset& recordset) {
    RowSnapshot row;
    for (int i = 0; i < recordset.getColumnsNumber(); ++i) {
        odbc::IDataHolder& holder = *recordset.getColumn(i)->holder;
        const std::uint8_t* bytes = bytesOf(holder);
        // The full buffer is copied, even for a NULL or a short text, so the length matches the
        // holder's in later copies and the next fetch cannot alter this row.
        row.fields_.emplace_back(bytes, bytes + lengthOf(holder));
        row.nulls_.push_back(holder.isNull());
    }
    return row;
}

RowSnapshot RowSnapshot::newRow(odbc::Recordset& recordset) {
    RowSnapshot row;
    for (int i = 0; i < recordset.getColumnsNumber(); ++i) {
        row.fields_.emplace_back(lengthOf(*recordset.getColumn(i)->holder), std::uint8_t(0));
        row.nulls_.push_back(false);
    }
    // Set from the start, since RowStore::save returns early for an unmodified row; isNew then
    // makes it insert instead of update.
    row.modified = true;
    row.isNew = true;
    return row;
}

void RowSnapshot::checkIndex(int index) const {
    tools::checkAssertion(0 <= index && std::size_t(index) < getFieldsData().size(),
                          "0 <= index && index < getFieldsData().size()", __FILE__, __LINE__);
}

void RowSnapshot::loadInto(odbc::Recordset& recordset) const {
    for (int i = 0; i < recordset.getColumnsNumber(); ++i)
        copyTo(i, *recordset.getColumn(i)->holder);
}

void RowSnapshot::copyTo(int index, odbc::IDataHolder& holder) const {
    checkIndex(index);
    const Buffer& buffer = fields_[std::size_t(index)];
    // A holder of another width would be overrun (or read past the copy).
    QZ_ASSERT(lengthOf(holder) == buffer.size());
    std::memcpy(bytesOf(holder), buffer.data(), buffer.size());
    // The bytes alone cannot tell NULL from zero, so the state travels separately.
    holder.setNull(nulls_[std::size_t(index)]);
}

void RowSnapshot::copyFrom(int index, odbc::IDataHolder& holder) {
    checkIndex(index);
    Buffer& buffer = fields_[std::size_t(index)];
    QZ_ASSERT(lengthOf(holder) == buffer.size());
    std::memcpy(buffer.data(), bytesOf(holder), buffer.size());
    // The holder's own NULL state is not consulted: storing from a NULL holder still leaves the
    // column not NULL.
    clearNull(index);
}

bool RowSnapshot::isNull(int index) const {
    tools::checkAssertion(0 <= index && index < int(getFieldsData().size()),
                          "0 <= index && index < int(getFieldsData().size())", __FILE__,
                          __LINE__);
    return nulls_[std::size_t(index)];
}

void RowSnapshot::clearNull(int index) {
    checkIndex(index);
    nulls_[std::size_t(index)] = false;
}

}  // namespace qz::odbc_dpm
