#pragma once
// The records that an open dialog is editing. A record read anew while its
// dialog is open (a chooser inside the dialog that picks the same record)
// is taken as it stands in memory: reading it would wipe what the user has
// typed and not yet saved.
#include <memory>

namespace qz::Tavrin {

class RecordInEdit {
public:
    explicit RecordInEdit(std::shared_ptr<void> record);
    ~RecordInEdit();
    RecordInEdit(const RecordInEdit&) = delete;
    RecordInEdit& operator=(const RecordInEdit&) = delete;

    static bool isInEdit(const void* record);

private:
    std::shared_ptr<void> record_;
};

}  // namespace qz::Tavrin
