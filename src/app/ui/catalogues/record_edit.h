#pragma once
// A record dialog shown over a live record: the dialog writes into the
// record as the user types, so any end but OK reads the record back as it
// was when the dialog opened, lines and owned objects included, for every
// holder of the same objects. While it is open, a chooser that picks the
// same record takes it as typed, unread.
#include <memory>
#include <type_traits>

#include <wx/defs.h>

#include "app/core/catalogues/catalogue_description.h"
#include "app/core/catalogues/records_in_edit.h"
#include "app/core/snapshots/record_snapshot.h"
#include "app/ui/catalogues/record_dialog.h"
#include "app/ui/context/app_context.h"

namespace qz::Tavrin {

// Dialog: constructed over the shared pointer to the record and the
// context. True when it ended with OK. onOk (the record's save) is asked on
// OK once the record holds what was typed: while it refuses, the dialog
// stays open with it (a dialog with an OK of its own is shown again).
template <class C, class Dialog>
bool editInDialog(const std::shared_ptr<typename C::Type>& record, AppContext& context,
                  const catalogue::OkStep& onOk = {}) {
    RecordSnapshot<C> before(record, context.getValueRegistry());
    bool accepted = false;
    {
        const RecordInEdit inEdit(record);
        Dialog dialog(record, context);
        if constexpr (std::is_base_of_v<RecordDialog, Dialog>) {
            dialog.setOkStep(onOk);
            accepted = dialog.ShowModal() == wxID_OK;
        } else {
            while ((accepted = dialog.ShowModal() == wxID_OK) && onOk && !onOk()) {
            }
        }
    }
    if (!accepted) before.restore();
    return accepted;
}

}  // namespace qz::Tavrin
