#pragma once
// A record dialog shown over a live record: the dialog writes into the
// record as the user types, so any end but OK reads the record back as it
// was when the dialog opened, lines and owned objects included, for every
// holder of the same objects.
#include <memory>

#include <wx/defs.h>

#include "app/shell/application_shell.h"
#include "app/snapshots/record_snapshot.h"

namespace qz::Tavrin {

// Dialog: constructed over the shared pointer to the record. True when it
// ended with OK.
template <class C, class Dialog>
bool editInDialog(const std::shared_ptr<typename C::Type>& record) {
    RecordSnapshot<C> before(record, application().getValueRegistry());
    bool accepted = false;
    {
        Dialog dialog(record);
        accepted = dialog.ShowModal() == wxID_OK;
    }
    if (!accepted) before.restore();
    return accepted;
}

}  // namespace qz::Tavrin
