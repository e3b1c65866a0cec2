#pragma once
// A spin box bound to an integer field, ranging over the field's domain. It
// writes when the user leaves it, then shows what the object kept (the field
// or its setter may limit the value); at idle time, unless focused, it
// follows the object. A value the user left as it was shown writes nothing,
// and so does a text that is no number (wx/number_spin_ctrl.h).
#include <memory>

#include "dpm/data_field_types.h"
#include "dpm/value_control.h"
#include "wx/number_spin_ctrl.h"

namespace qz::dpm {

class IntControl : public wx::NumberSpinCtrl, public IValueControl {
public:
    IntControl(std::shared_ptr<ISingleDataSource> source, std::shared_ptr<IIntDataField> field,
               wxWindow* parent);

    void flush() override;
    // Shows the object's value when it differs.
    void showKept();

private:
    std::shared_ptr<ISingleDataSource> source_;
    std::shared_ptr<IIntDataField> field_;
    int shownKept_ = 0;  // the value last shown of the object's
    std::unique_ptr<detail::FlushOnDialogOk> okFlush_;
};

}  // namespace qz::dpm
