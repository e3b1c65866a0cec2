#pragma once
// Values pass between described fields and column holders in their own
// types, never through text: a double printed with six digits would come
// back as another number.
#include "meta/class.h"
#include "odbc/data_holder.h"

namespace qz::odbc_persistence {

// Stores the primitive or string value into the column's holder (a string
// longer than the column is cut to its width).
void writeColumn(const meta::IClass& descriptor, const void* value, odbc::IDataHolder& holder);
// Fills the value from the holder; NULL gives 0, false or the empty string.
void readColumn(const meta::IClass& descriptor, const odbc::IDataHolder& holder, void* value);

}  // namespace qz::odbc_persistence
