#pragma once
// A data field: one named, typed value that a grid column or a form control
// shows and edits. The field holds no value; it is told which row object to
// work on (an untyped pointer: a vector element, a form's object, a database
// row snapshot) and reaches the value inside it, so one field serves every
// row of a column.
#include <string>

class wxGridCellAttr;

namespace qz::dpm {

class IDataField {
public:
    // The cell attribute is marked read-only for a read-only field, and text
    // never overflows into neighbouring cells.
    IDataField(const std::wstring& name, bool readOnly);
    virtual ~IDataField();
    IDataField(const IDataField&) = delete;
    IDataField& operator=(const IDataField&) = delete;

    // The value as text, as a grid cell or a text box shows it.
    virtual std::wstring getAsString(void* row) const = 0;
    // Stores a value given as text: converted and limited by the field.
    virtual void setAsString(void* row, const std::wstring& text) = 0;
    // Whether the value can be read as the given grid type ("long").
    virtual bool canGetValueAs(const std::wstring& typeName) const;
    // Typed access for the grid's enumeration editor; an assertion elsewhere.
    virtual long getValueAsLong(void* row) const;
    virtual void setValueAsLong(void* row, long value);
    // The grid cell type name that selects the cell's editor and renderer.
    virtual std::wstring getTypeName() const = 0;

    // The column label of a grid, the label of a check box.
    const std::wstring& getName() const { return name_; }
    bool isReadOnly() const { return readOnly_; }
    // The attribute of every cell of the field's column, without an extra
    // reference: a grid table that hands it out adds one (IncRef).
    wxGridCellAttr* getCellAttr() const { return cellAttr_; }

private:
    std::wstring name_;
    bool readOnly_;
    wxGridCellAttr* cellAttr_;  // one reference, released with the field
};

}  // namespace qz::dpm
