#pragma once
// How the serializers refuse work on a stored row that is not as the caller
// took it to be: typed, so that the caller can tell the user what another
// connection did instead of showing an internal check.
#include <stdexcept>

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

}  // namespace qz::odbc_persistence
