#include "dpm/data_field.h"

#include <wx/grid.h>

#include "tools/errors.h"

namespace qz::dpm {

IDataField::IDataField(const std::wstring& name, bool readOnly)
    : name_(name), readOnly_(readOnly), cellAttr_(new wxGridCellAttr) {
    cellAttr_->SetReadOnly(readOnly);
    cellAttr_->SetOverflow(false);
}

IDataField::~IDataField() {
    cellAttr_->DecRef();
}

bool IDataField::canGetValueAs(const std::wstring&) const {
    return false;
}

long IDataField::getValueAsLong(void*) const {
    QZ_ASSERT(false);  // the field has no integer form
    return 0;
}

void IDataField::setValueAsLong(void*, long) {
    QZ_ASSERT(false);  // the field has no integer form
}

}  // namespace qz::dpm
