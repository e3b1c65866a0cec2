/*
 * Resolves what a serializer needs while it walks an object: the record behind a pointer, an
 * object's key, the flags of a class and the holders of a row's columns. Flags and column names
 * come from the Mapper under a MappingPath, keys from the IdManager. The column functions return
 * references to the recordset's holders, so the caller reads or binds the value in place.
 */
#include "odbc_persistence/serializer_support.h"

#include <typeinfo>

#include "odbc_persistence/mapper.h"
#include "persistence/id_manager.h"
#include "tools/errors.h"

namespace qz::odbc_persistence {

const meta::IAggregateClass& pointeeRecord(const meta::IXPClass& descriptor) {
    return dynamic_cast<const meta::IAggregateClass&>(descriptor.getPointeeClass());
}

std::int32_t objectKey(const meta::IAggregateClass& descriptor, void* object) {
    // The check comes after identify, as only its result tells whether the object has a usable
    // key: 1 passes, 0 and -7 both throw.
    const std::int32_t key = persistence::IdManager::instance().identify(descriptor, object);
    // Without a key part the reader gives a number of the object in memory,
    // which would be stored as if it were a key.
    if (key <= 0)
        QZ_THROW(std::logic_error, L"Объект класса [%1%] не имеет первичного ключа",
                 descriptor.getName());
    return key;
}

bool isIndependent(const meta::IClass& descriptor) {
    return Mapper::instance().getFlag(MappingPath(descriptor), independentClassFlag);
}

bool isShared(const meta::IClass& descriptor) {
    return Mapper::instance().getFlag(MappingPath(descriptor), sharedClassFlag);
}

bool isChangeCounted(const meta::IClass& descriptor) {
    return Mapper::instance().getFlag(MappingPath(descriptor), changeCountedClassFlag);
}

bool isMerged(const meta::IClass& descriptor) {
    return Mapper::instance().getFlag(MappingPath(descriptor), mergedClassFlag);
}

odbc::IDataHolder& valueColumn(odbc::Recordset& recordset, const MappingPath& path) {
    return *recordset.getColumnByName(Mapper::instance().getName(path, columnNameKind))->holder;
}

odbc::LongDataHolder& linkColumn(odbc::Recordset& recordset, const MappingPath& path) {
    // The suffix goes on after the mapping, so a path mapped to "customer" gives "customerId". The
    // reference cast throws std::bad_cast when that column is not a long one.
    const std::wstring name = Mapper::instance().getName(path, columnNameKind) + L"Id";
    return dynamic_cast<odbc::LongDataHolder&>(*recordset.getColumnByName(name)->holder);
}

odbc::LongDataHolder& keyColumn(odbc::Recordset& recordset, const wchar_t* name) {
    return dynamic_cast<odbc::LongDataHolder&>(*recordset.getColumnByName(name)->holder);
}

}  // namespace qz::odbc_persistence
