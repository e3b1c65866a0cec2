#pragma once
// How the serializers refuse work on a stored row that is not as the caller
// took it to be: typed, so that the caller can tell the user what another
// connection did instead of showing an internal check.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "tools/errors.h"
#include "tools/text.h"

namespace qz::odbc_persistence {

// A save refused before it wrote anything: the root's stored row is not the
// one the caller expected (another connection changed it).
class row_changed_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The root's row is gone: a load or a deletion found no row of its key, or
// a guarded save found none where the caller had read or written one.
// Another connection deleted it; nothing was read, written or deleted.
class row_deleted_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A guarded save of a root that its copy never read nor wrote (a new
// record, whose key was handed out twice) found a stored row under the
// root's key: another connection's record, never to be written over.
// Nothing was written; the caller takes the root's key back and saves the
// root as a new one (OutputODBCSerializer::expectNewRoot).
class key_taken_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A load's or a deletion's refusal: no row of the class's table has the key.
inline row_deleted_error rowNotFound(const std::wstring& typeName, std::int32_t key) {
    return row_deleted_error(tools::toNarrow(tools::formatMessage(
        L"Строка объекта класса [%1%] с первичным ключом [%2%] не найдена", typeName, key)));
}

}  // namespace qz::odbc_persistence
