#pragma once
// What the three database serializers share: the record behind a pointer,
// the key of an object, the flags of a class and the columns of a row.
#include <cstdint>
#include <memory>
#include <string>

#include "meta/aggregate_class.h"
#include "meta/pointer_class.h"
#include "odbc/recordset.h"
#include "odbc_persistence/mapping_path.h"

namespace qz::odbc_persistence {

// The declared pointee of a pointer, which must be a record: std::bad_cast otherwise.
const meta::IAggregateClass& pointeeRecord(const meta::IXPClass& descriptor);

// The key of a persistent object, drawn from the key generator when it has
// none. An object without a key part cannot have a row: std::logic_error.
std::int32_t objectKey(const meta::IAggregateClass& descriptor, void* object);

// Flags 1 to 4 of the class's path.
bool isIndependent(const meta::IClass& descriptor);
bool isShared(const meta::IClass& descriptor);
bool isChangeCounted(const meta::IClass& descriptor);
bool isMerged(const meta::IClass& descriptor);

// The column of the value at the path's end, and the link column of a
// reference there ("<field>Id").
odbc::IDataHolder& valueColumn(odbc::Recordset& recordset, const MappingPath& path);
odbc::LongDataHolder& linkColumn(odbc::Recordset& recordset, const MappingPath& path);
// A key column: "id" or "ownerId".
odbc::LongDataHolder& keyColumn(odbc::Recordset& recordset, const wchar_t* name);

}  // namespace qz::odbc_persistence
