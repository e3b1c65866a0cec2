/*
 * Keeps one process-wide map from an object's address to its last known row, guarded by a mutex.
 * Weak pointers let objects die freely; find checks them, and sweep clears out dead entries.
 */
#include "odbc_persistence/row_bases.h"

#include <algorithm>
#include <iterator>

namespace qz::odbc_persistence {

RowBases& RowBases::instance() {
    static RowBases bases;
    return bases;
}

void RowBases::remember(const std::shared_ptr<void>& object, RowSnapshot row) {
    if (!object) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    rows_.insert_or_assign(object.get(), Entry{object, std::move(row)});
    if (rows_.size() >= sweepAt_) sweep();
}

std::optional<RowSnapshot> RowBases::find(const void* object) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    // This also covers a null object, since remember stores none.
    const auto found = rows_.find(object);
    // An entry of an object gone stands for nothing, though another may live at its address now.
    if (found == rows_.end() || found->second.object.lock().get() != object) return std::nullopt;
    return found->second.row;
}

// Runs with mutex_ held by remember. Doubling the survivors spaces the sweeps out: 5000 live
// entries put the next one at 10000, 1000 put it at 4096.
void RowBases::sweep() {
    for (auto entry = rows_.begin(); entry != rows_.end();)
        entry = entry->second.object.expired() ? rows_.erase(entry) : std::next(entry);
    sweepAt_ = std::max<std::size_t>(4096, rows_.size() * 2);
}

void RowBases::Pending::confirm() {
    // Objects that died since the save are passed over. If one object was added twice, its later
    // row wins.
    for (auto& [object, row] : rows_)
        if (const auto live = object.lock()) RowBases::instance().remember(live, std::move(row));
    rows_.clear();
}

}  // namespace qz::odbc_persistence
