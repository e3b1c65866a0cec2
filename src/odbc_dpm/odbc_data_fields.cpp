/*
 * Reads and writes single cells of a RowSnapshot through a typed holder that serves as a scratch
 * buffer. The constructor finds the column index once; after that a getter copies the cell into
 * the holder and returns its value, and a setter fills the holder and copies it back into the row.
 * One holder serves every row passed to the field, so it shows only the cell touched last. Nothing
 * here sets the row's modified flag; ODBCDataSource does that after the field has stored the
 * value.
 */
#include "odbc_dpm/odbc_data_fields.h"

#include "odbc/recordset.h"
#include "odbc_dpm/row_snapshot.h"
#include "tools/errors.h"

namespace qz::odbc_dpm {
namespace {

// The cast cannot check the type behind the void pointer: it must be a RowSnapshot, as
// ODBCDataSource::getRow returns.
RowSnapshot& snapshotOf(void* row) {
    QZ_ASSERT(row != nullptr);
    return *static_cast<RowSnapshot*>(row);
}

}  // namespace

int findColumnIndex(const odbc::Recordset& recordset, const odbc::IDataHolder& holder) {
    const auto& column = recordset.getColumnByName(holder.getName());
    // The search has no end test: it relies on getColumnByName having returned one of the
    // recordset's own columns, so that the comparison is met at some index.
    int index = 0;
    while (recordset.getColumn(index) != column) ++index;
    // Another holder of the same name serves as well, as long as the bytes
    // of a snapshot fit it exactly.
    const odbc::IDataHolder& own = *column->holder;
    // The C type is compared only here. Later copies check the length alone, so an equally wide
    // holder of another type would have its bytes misread.
    QZ_ASSERT(own.getCType() == holder.getCType() &&
              own.getBufferLength() == holder.getBufferLength());
    return index;
}

// The index is looked up through holder_, not the parameter, which is empty after the move. This
// needs holder_ to stay declared before columnIndex_, since members are initialised in declaration
// order.
template <class Holder>
IODBCDataField<Holder>::IODBCDataField(std::shared_ptr<Holder> holder,
                                       const odbc::Recordset& recordset)
    : holder_(std::move(holder)), columnIndex_(findColumnIndex(recordset, *holder_)) {}

// Returns the shared holder itself, so the reference shows this row only until the next load or
// setter call.
template <class Holder>
Holder& IODBCDataField<Holder>::load(void* row) const {
    snapshotOf(row).copyTo(columnIndex_, *holder_);
    return *holder_;
}

template <class Holder>
void IODBCDataField<Holder>::store(void* row) const {
    snapshotOf(row).copyFrom(columnIndex_, *holder_);
}

// The template's members are defined in this source file, so other files can link only against the
// holder types instantiated here; a field over a new holder type needs its own line.
template class IODBCDataField<odbc::BoolDataHolder>;
template class IODBCDataField<odbc::LongDataHolder>;
template class IODBCDataField<odbc::DoubleDataHolder>;
template class IODBCDataField<odbc::StringDataHolder>;

// The holders hand out the zero value of their type for NULL, and setValue
// makes them not NULL.

ODBCBoolDataField::ODBCBoolDataField(const std::wstring& name,
                                     std::shared_ptr<odbc::BoolDataHolder> holder,
                                     const odbc::Recordset& recordset)
    : IBoolDataField(name, true), IODBCDataField(std::move(holder), recordset) {}

bool ODBCBoolDataField::getValue(void* row) const { return load(row).getValue(); }

// No load is needed first, because store replaces the column's whole buffer and clears its NULL
// state.
void ODBCBoolDataField::setValue(void* row, bool value) {
    getHolder()->setValue(value);
    store(row);
}

ODBCIntDataField::ODBCIntDataField(const std::wstring& name, const domains::IntegerDomain& domain,
                                   std::shared_ptr<odbc::LongDataHolder> holder,
                                   const odbc::Recordset& recordset)
    : IIntDataField(name, domain, true), IODBCDataField(std::move(holder), recordset) {}

std::int32_t ODBCIntDataField::getValue(void* row) const { return load(row).getValue(); }

void ODBCIntDataField::setValue(void* row, std::int32_t value) {
    getHolder()->setValue(value);
    store(row);
}

ODBCDoubleDataField::ODBCDoubleDataField(const std::wstring& name,
                                         const domains::FloatingPointDomain& domain,
                                         std::shared_ptr<odbc::DoubleDataHolder> holder,
                                         const odbc::Recordset& recordset)
    : IDoubleDataField(name, domain, true), IODBCDataField(std::move(holder), recordset) {}

double ODBCDoubleDataField::getValue(void* row) const { return load(row).getValue(); }

void ODBCDoubleDataField::setValue(void* row, double value) {
    getHolder()->setValue(value);
    store(row);
}

ODBCEnumDataField::ODBCEnumDataField(const std::wstring& name, const std::wstring& choices,
                                     std::shared_ptr<odbc::LongDataHolder> holder,
                                     const odbc::Recordset& recordset, bool readOnly)
    : IEnumDataField(name, choices, readOnly), IODBCDataField(std::move(holder), recordset) {}

std::int32_t ODBCEnumDataField::getValue(void* row) const { return load(row).getValue(); }

void ODBCEnumDataField::storeValue(void* row, std::int32_t index) {
    getHolder()->setValue(index);
    store(row);
}

ODBCStringDataField::ODBCStringDataField(const std::wstring& name,
                                         const domains::StringDomain& domain,
                                         std::shared_ptr<odbc::StringDataHolder> holder,
                                         const odbc::Recordset& recordset, bool readOnly)
    : IStringDataField(name, domain, readOnly), IODBCDataField(std::move(holder), recordset) {}

std::wstring ODBCStringDataField::getValue(void* row) const { return load(row).getValue(); }

void ODBCStringDataField::setValue(void* row, const std::wstring& value) {
    getHolder()->setValue(value);
    store(row);
}

}  // namespace qz::odbc_dpm
