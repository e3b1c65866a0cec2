#pragma once
// Text boxes bound to a double or a string field. They write the text when
// the user leaves them, then show the text form of what the object kept; at
// idle time, unless focused, they follow the object. A value longer than the
// box holds is shown cut to fit, never as an empty box. A box whose text the
// user left as it was shown writes nothing: a number shown rounded and a
// text shown cut stay in the object exactly as they were.
#include <cstddef>
#include <memory>

#include <wx/textctrl.h>

#include "dpm/data_field_types.h"
#include "dpm/value_control.h"

namespace qz::dpm {

class TextValueControl : public wxTextCtrl, public IValueControl {
public:
    void flush() override;
    // Shows the text form of the object's value when it differs.
    void showKept();

protected:
    TextValueControl(std::shared_ptr<ISingleDataSource> source, std::shared_ptr<IDataField> field);
    // Second construction step of the derived controls, once the window exists.
    void bindEvents();
    // The most characters the box holds; a longer value or paste is cut.
    void limitLength(std::size_t maxLength);

private:
    std::size_t maxLength_ = 0;  // none
    wxString shownKept_;  // the text last shown of the object's value
    std::shared_ptr<ISingleDataSource> source_;
    std::shared_ptr<IDataField> field_;
    std::unique_ptr<detail::FlushOnDialogOk> okFlush_;
};

// Right-aligned, admitting the characters of numbers; as wide as the longer
// text of the domain's bounds.
class DoubleControl : public TextValueControl {
public:
    DoubleControl(std::shared_ptr<ISingleDataSource> source,
                  std::shared_ptr<IDoubleDataField> field, wxWindow* parent,
                  wxWindowID id = wxID_ANY);
};

// Holds at most the domain's maximum length in characters: a longer stored
// text shows its start and is kept whole unless the user edits it; an
// edited text is stored as the box holds it.
class StringControl : public TextValueControl {
public:
    StringControl(std::shared_ptr<ISingleDataSource> source,
                  std::shared_ptr<IStringDataField> field, wxWindow* parent);
};

}  // namespace qz::dpm
