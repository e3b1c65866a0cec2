#include "dpm/value_text_controls.h"

#include <algorithm>

#include <wx/valtext.h>

#include "dpm/length_limited_text.h"

namespace qz::dpm {
namespace {

// The toolkit's numeric key filter alone: the field, not the control,
// decides what a text means, and no box of the toolkit's own is shown.
class NumericKeyFilter : public wxTextValidator {
public:
    NumericKeyFilter() : wxTextValidator(wxFILTER_NUMERIC) {}
    wxObject* Clone() const override { return new NumericKeyFilter(); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }
};

int widthOf(wxWindow* window, const wchar_t* sample, std::size_t characters) {
    return static_cast<int>(characters) * window->GetTextExtent(sample).x;
}

}  // namespace

TextValueControl::TextValueControl(std::shared_ptr<ISingleDataSource> source,
                                   std::shared_ptr<IDataField> field)
    : source_(std::move(source)), field_(std::move(field)) {}

void TextValueControl::bindEvents() {
    detail::bindTypedInput(this);
    okFlush_ = std::make_unique<detail::FlushOnDialogOk>(this, *this);
}

void TextValueControl::flush() {
    if (!IsShown()) return;
    // The box shows a number rounded to its precision and a long text cut to
    // its length: left as shown, the object keeps its value exactly.
    if (GetValue() != shownKept_) field_->setAsString(source_->getObject(), GetValue().ToStdWstring());
    showKept();
}

void TextValueControl::showKept() {
    shownKept_ = cutToLength(field_->getAsString(source_->getObject()), maxLength_);
    if (GetValue() != shownKept_) ChangeValue(shownKept_);
}

void TextValueControl::limitLength(std::size_t maxLength) {
    maxLength_ = maxLength;
    limitTextLength(this, maxLength);
}

DoubleControl::DoubleControl(std::shared_ptr<ISingleDataSource> source,
                             std::shared_ptr<IDoubleDataField> field, wxWindow* parent,
                             wxWindowID id)
    : TextValueControl(source, field) {
    Create(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
           NumericKeyFilter(), wxS("text"));
    const domains::FloatingPointDomain& domain = field->getDomain();
    const std::size_t length =
        std::max(domain.toString(domain.min).size(), domain.toString(domain.max).size()) + 2;
    limitLength(length);
    SetInitialSize(wxSize(widthOf(this, L"0", std::clamp<std::size_t>(length, 3, 32)), -1));
    bindEvents();  // the value appears at the first idle update
}

StringControl::StringControl(std::shared_ptr<ISingleDataSource> source,
                             std::shared_ptr<IStringDataField> field, wxWindow* parent)
    : TextValueControl(source, field) {
    const std::size_t length = field->getDomain().maxLength;
    Create(parent, wxID_ANY, wxString(cutToLength(field->getValue(source->getObject()), length)),
           wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("text"));
    limitLength(length);
    showKept();  // what it shows from the start is the object's, not an edit
    SetInitialSize(wxSize(widthOf(this, L"A", std::clamp<std::size_t>(length, 5, 32)), -1));
    bindEvents();
}

}  // namespace qz::dpm
