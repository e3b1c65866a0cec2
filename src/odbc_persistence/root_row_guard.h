#pragma once
// What keeps a copy of a stored graph from writing over a change that
// another connection made to it: the root's stored row, read locked against
// other writers until the transaction ends, compared with the row this copy
// last read or wrote. A change-counted root (mapper.h) carries in that one
// row a count that every save of anything it owns raises, so the check
// costs one row however large the graph is.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "meta/aggregate_class.h"
#include "odbc/connection.h"
#include "odbc_persistence/keyed_select.h"
#include "odbc_persistence/row_errors.h"
#include "odbc_persistence/row_snapshot.h"
#include "persistence/value_registry.h"

namespace qz::odbc_persistence {

// What a copy knows of its root's stored row.
struct KnownRootRow {
    // As the copy last read it, or wrote it in a transaction that committed.
    std::optional<RowSnapshot> confirmed;
    // As the copy wrote it in a transaction whose commit got no answer (the
    // connection was lost while committing): stored or not, but a stored row
    // equal to it is this copy's own write, not another connection's.
    std::optional<RowSnapshot> unconfirmed;

    bool matches(const RowSnapshot& stored) const {
        return (confirmed && stored == *confirmed) || (unconfirmed && stored == *unconfirmed);
    }
};

class RootRowGuard {
public:
    RootRowGuard(odbc::Connection& connection, const meta::IAggregateClass& root);

    // The stored row of the root of that key, read locked against other
    // writers until the transaction ends (on SQLite the writer's lock on the
    // whole file does that), or none when it has no row. The row is refused
    // with row_changed_error when it matches neither of known's rows, and a
    // missing row with row_deleted_error when known has a confirmed one;
    // without a known row (a root never stored, whose key may have been
    // handed out twice) any stored row is refused with key_taken_error.
    std::optional<RowSnapshot> check(std::int32_t key, const KnownRootRow& known);
    // A column's value in the row that check gave.
    const odbc::IDataHolder& column(const std::wstring& name) const;

private:
    const meta::IAggregateClass& root_;
    KeyedSelect select_;
};

// What a caller does when check refused a root as taken (key_taken_error):
// the root's key is taken back from the object and from registry, so that
// the save gives it a new one, and the key source moves above the keys in
// use, the block that handed the key out being another desktop's too.
void giveUpTakenKey(const key_taken_error& taken, const meta::IAggregateClass& root,
                    const std::shared_ptr<void>& object, std::int32_t key,
                    const std::shared_ptr<persistence::WeakControlledValueRegistry>& registry);

// The stored row of the root of that key as the guard reads it, not
// locked; none without a row.
std::optional<RowSnapshot> readStoredRow(odbc::Connection& connection, const meta::IAggregateClass& root,
                                         std::int32_t key);

}  // namespace qz::odbc_persistence
