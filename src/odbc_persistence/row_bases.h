#pragma once
// The rows of merged classes (mapper.h) as this program last read them or
// committed them, by the live object they were read into or written from:
// what a save through an owner compares an object with, to write only the
// columns the program changed since over what another connection stored.
// Objects are told apart by address and life, so two copies of one row
// (two desktops in one process, a record read anew) keep bases of their own.
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "odbc_persistence/row_snapshot.h"

namespace qz::odbc_persistence {

class RowBases {
public:
    static RowBases& instance();

    void remember(const std::shared_ptr<void>& object, RowSnapshot row);
    // The object's row, or none when the program never read or committed it.
    std::optional<RowSnapshot> find(const void* object) const;

    // Rows a save wrote, remembered once its transaction committed; dropped
    // otherwise (a rolled-back row must not pass for the stored one).
    class Pending {
    public:
        void add(const std::shared_ptr<void>& object, RowSnapshot row) { rows_.emplace_back(object, std::move(row)); }
        void clear() { rows_.clear(); }
        void confirm();

    private:
        std::vector<std::pair<std::weak_ptr<void>, RowSnapshot>> rows_;
    };

private:
    RowBases() = default;
    void sweep();

    struct Entry {
        std::weak_ptr<void> object;
        RowSnapshot row;
    };
    mutable std::mutex mutex_;
    std::unordered_map<const void*, Entry> rows_;
    std::size_t sweepAt_ = 4096;
};

}  // namespace qz::odbc_persistence
