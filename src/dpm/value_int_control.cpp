#include "dpm/value_int_control.h"

#include <algorithm>

namespace qz::dpm {
namespace {

// GTK 3 draws the two buttons side by side after the text; narrower, the
// buttons do not fit and are not drawn at all.
constexpr int arrowsWidth = 84;

// The longer decimal text of the bounds, plus 2, as a count of "0"s, plus
// room for the arrows.
int spinWidth(wxWindow* window, const domains::IntegerDomain& domain) {
    const std::size_t digits =
        std::max(domain.toString(domain.min).size(), domain.toString(domain.max).size()) + 2;
    return static_cast<int>(std::clamp<std::size_t>(digits, 3, 32)) *
               window->GetTextExtent(wxS("0")).x + arrowsWidth;
}

}  // namespace

IntControl::IntControl(std::shared_ptr<ISingleDataSource> source,
                       std::shared_ptr<IIntDataField> field, wxWindow* parent)
    : wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxSP_ARROW_KEYS, field->getDomain().min, field->getDomain().max,
                 field->getDomain().min, wxS("wxSpinCtrl")),
      source_(std::move(source)),
      field_(std::move(field)) {
    SetValue(field_->getValue(source_->getObject()));
    SetInitialSize(wxSize(spinWidth(this, field_->getDomain()), -1));
    detail::bindTypedInput(this);
    okFlush_ = std::make_unique<detail::FlushOnDialogOk>(this, *this);
}

void IntControl::flush() {
    if (!IsShown()) return;
    field_->setValue(source_->getObject(), GetValue());
    showKept();
}

void IntControl::showKept() {
    const std::int32_t kept = field_->getValue(source_->getObject());
    if (GetValue() != kept) SetValue(kept);
}

}  // namespace qz::dpm
