#pragma once
// The rows of a selection copied out of the recordset's holders. A
// serializer that writes or deletes the rows of a collection while it goes
// through them reads them all first: a driver need not keep an open cursor
// stable while the same connection changes its table.
#include <cstdint>
#include <vector>

#include "odbc/recordset.h"

namespace qz::odbc_persistence {

class RowSnapshot {
public:
    // The values the recordset's holders carry now.
    explicit RowSnapshot(odbc::Recordset& recordset);
    // Puts the values back into the holders of the same recordset.
    void restore(odbc::Recordset& recordset) const;

private:
    struct Value {
        bool null;
        std::vector<unsigned char> bytes;
    };
    std::vector<Value> values_;
};

// Fetches every row of the executed selection and closes its cursor.
std::vector<RowSnapshot> fetchRows(odbc::Recordset& recordset);

}  // namespace qz::odbc_persistence
