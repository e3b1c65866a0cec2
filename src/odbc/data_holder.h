#pragma once
// Value buffers that the driver reads and writes in place: one holder serves
// as the result column of a query and as the parameter of the statements that
// write the same column back.
#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <vector>

#include "domains/bool_domain.h"
#include "domains/floating_point_domain.h"
#include "domains/integer_domain.h"
#include "domains/string_domain.h"

namespace qz::odbc {

class Statement;

class IDataHolder {
public:
    explicit IDataHolder(const std::wstring& name) : name_(name) {}
    virtual ~IDataHolder() = default;
    IDataHolder(const IDataHolder&) = delete;
    IDataHolder& operator=(const IDataHolder&) = delete;

    virtual SQLSMALLINT getCType() const = 0;
    virtual SQLSMALLINT getSqlType() const = 0;
    virtual SQLPOINTER getBuffer() = 0;
    virtual SQLLEN getBufferLength() const = 0;
    virtual SQLULEN getColumnSize() const = 0;
    virtual SQLSMALLINT getDecimalDigits() const = 0;
    virtual std::wstring getAsString() const = 0;
    virtual void setAsString(const std::wstring& text) = 0;
    virtual void setNull(bool null) = 0;

    const std::wstring& getName() const { return name_; }
    bool isNull() const { return indicator_ == SQL_NULL_DATA; }
    SQLLEN getIndicator() const { return indicator_; }

    // column and position are 1-based.
    void bindColumn(Statement& statement, SQLUSMALLINT column);
    void bindParameter(Statement& statement, SQLUSMALLINT position);

protected:
    // The length-and-indicator word: 64 bits, the driver writes lengths into it.
    SQLLEN indicator_ = SQL_NULL_DATA;

private:
    std::wstring name_;
};

// Text of at most maxLength characters. The value travels as UTF-16
// (SQL_C_WCHAR), so the width counts characters, not bytes, whatever the
// driver's narrow encoding; the buffer has room for maxLength characters
// even outside the basic plane.
class StringDataHolder : public IDataHolder {
public:
    StringDataHolder(const std::wstring& name, const domains::StringDomain& domain);

    SQLSMALLINT getCType() const override { return SQL_C_WCHAR; }
    SQLSMALLINT getSqlType() const override { return SQL_VARCHAR; }
    SQLPOINTER getBuffer() override { return buffer_.data(); }
    SQLLEN getBufferLength() const override;
    SQLULEN getColumnSize() const override { return domain_.maxLength; }
    SQLSMALLINT getDecimalDigits() const override { return 0; }
    std::wstring getAsString() const override { return getValue(); }
    // Over-long texts are cut to the maximum length; too short ones raise
    // under_bound_value.
    void setAsString(const std::wstring& text) override;
    void setNull(bool null) override;

    // Empty when NULL; at most maxLength characters, even after a fetch that
    // the driver cut.
    std::wstring getValue() const;
    // Clears NULL; keeps at most the first maxLength characters.
    void setValue(const std::wstring& value);
    const domains::StringDomain& getDomain() const { return domain_; }

private:
    domains::StringDomain domain_;
    std::vector<SQLWCHAR> buffer_;
};

class LongDataHolder : public IDataHolder {
public:
    LongDataHolder(const std::wstring& name, const domains::IntegerDomain& domain);

    SQLSMALLINT getCType() const override { return SQL_C_SLONG; }
    SQLSMALLINT getSqlType() const override { return SQL_INTEGER; }
    SQLPOINTER getBuffer() override { return &value_; }
    SQLLEN getBufferLength() const override { return sizeof value_; }
    SQLULEN getColumnSize() const override { return 0; }
    SQLSMALLINT getDecimalDigits() const override { return 0; }
    std::wstring getAsString() const override;
    // Out-of-bounds numbers store the bound; unparsable texts change nothing.
    void setAsString(const std::wstring& text) override;
    void setNull(bool null) override;

    std::int32_t getValue() const { return isNull() ? 0 : value_; }
    void setValue(std::int32_t value);

private:
    domains::IntegerDomain domain_;
    SQLINTEGER value_ = 0;
};

template <class T>
class BasicFloatingDataHolder : public IDataHolder {
public:
    BasicFloatingDataHolder(const std::wstring& name,
                            const domains::BasicFloatingPointDomain<T>& domain);

    SQLSMALLINT getCType() const override;
    SQLSMALLINT getSqlType() const override;
    SQLPOINTER getBuffer() override { return &value_; }
    SQLLEN getBufferLength() const override { return sizeof value_; }
    SQLULEN getColumnSize() const override { return 0; }
    SQLSMALLINT getDecimalDigits() const override { return 0; }
    // The storage form: value × scale as d.dddddde±xxx.
    std::wstring getAsString() const override;
    // Out-of-bounds numbers store the bound; unparsable texts change nothing.
    void setAsString(const std::wstring& text) override;
    void setNull(bool null) override;

    T getValue() const { return isNull() ? T(0) : value_; }
    void setValue(T value);

private:
    domains::BasicFloatingPointDomain<T> domain_;
    T value_ = 0;
};

using DoubleDataHolder = BasicFloatingDataHolder<double>;
using FloatDataHolder = BasicFloatingDataHolder<float>;

extern template class BasicFloatingDataHolder<double>;
extern template class BasicFloatingDataHolder<float>;

// Stored as a small integer: 1 for true, 0 for false.
class BoolDataHolder : public IDataHolder {
public:
    explicit BoolDataHolder(const std::wstring& name);

    SQLSMALLINT getCType() const override { return SQL_C_SHORT; }
    SQLSMALLINT getSqlType() const override { return SQL_SMALLINT; }
    SQLPOINTER getBuffer() override { return &value_; }
    SQLLEN getBufferLength() const override { return sizeof value_; }
    SQLULEN getColumnSize() const override { return 0; }
    SQLSMALLINT getDecimalDigits() const override { return 0; }
    std::wstring getAsString() const override;
    // Exactly "true" or "false"; other texts change nothing.
    void setAsString(const std::wstring& text) override;
    void setNull(bool null) override;

    bool getValue() const { return !isNull() && value_ != 0; }
    void setValue(bool value);

private:
    SQLSMALLINT value_ = 0;
};

}  // namespace qz::odbc
