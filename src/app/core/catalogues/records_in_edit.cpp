/*
 * Tracks edited records by address in one list shared by all RecordInEdit objects, each listing
 * its record for its own lifetime.
 */
#include "app/core/catalogues/records_in_edit.h"

#include <algorithm>
#include <vector>

namespace qz::Tavrin {
namespace {

// Dialogs open on the user-interface thread only, one over another.
std::vector<const void*>& recordsInEdit() {
    static std::vector<const void*> records;
    return records;
}

}  // namespace

// Holding the shared pointer keeps the address from being reused while listed.
RecordInEdit::RecordInEdit(std::shared_ptr<void> record) : record_(std::move(record)) {
    recordsInEdit().push_back(record_.get());
}

RecordInEdit::~RecordInEdit() {
    auto& records = recordsInEdit();
    // Removes one entry, the latest: from A, B, A it leaves A, B, so A still counts as in edit.
    const auto found = std::find(records.rbegin(), records.rend(), record_.get());
    if (found != records.rend()) records.erase(std::next(found).base());
}

bool RecordInEdit::isInEdit(const void* record) {
    const auto& records = recordsInEdit();
    return record && std::find(records.begin(), records.end(), record) != records.end();
}

}  // namespace qz::Tavrin
