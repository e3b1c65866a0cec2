#include "dpm/value_int_control.h"

#include <algorithm>

namespace qz::dpm {
namespace {

// The longer decimal text of the bounds, plus 2, as a count of "0"s, with
// the room the toolkit needs around it for the buttons (GTK puts two beside
// the text; narrower, it complains and squeezes them).
int spinWidth(wxControl* window, const domains::IntegerDomain& domain) {
    const std::size_t digits =
        std::max(domain.toString(domain.min).size(), domain.toString(domain.max).size()) + 2;
    const int text =
        static_cast<int>(std::clamp<std::size_t>(digits, 3, 32)) * window->GetTextExtent(wxS("0")).x;
    return window->GetSizeFromTextSize(text).x;
}

}  // namespace

IntControl::IntControl(std::shared_ptr<ISingleDataSource> source,
                       std::shared_ptr<IIntDataField> field, wxWindow* parent)
    : wx::NumberSpinCtrl(parent, wxID_ANY, wxDefaultSize, field->getDomain().min,
                         field->getDomain().max, field->getDomain().min),
      source_(std::move(source)),
      field_(std::move(field)) {
    showKept();
    SetInitialSize(wxSize(spinWidth(this, field_->getDomain()), -1));
    detail::bindTypedInput(this);
    okFlush_ = std::make_unique<detail::FlushOnDialogOk>(this, *this);
}

void IntControl::flush() {
    if (!IsShown()) return;
    // A stored value beyond the domain shows as its bound: left so, it stays.
    if (GetValue() != shownKept_) field_->setValue(source_->getObject(), GetValue());
    showKept();
}

void IntControl::showKept() {
    const std::int32_t kept = field_->getValue(source_->getObject());
    if (GetValue() != kept) SetValue(kept);
    shownKept_ = GetValue();
}

}  // namespace qz::dpm
