/*
 * Converts numbers and booleans to and from text and fixed-order bytes. Number text is read
 * leniently: input that does not start with a usable number leaves the object as it was. Boolean
 * text is strict and throws. Doubles and floats share one six-digit text form.
 */
#include "meta/primitive_class.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "tools/errors.h"

namespace qz::meta {
namespace {

// The start of a number: leading white space skipped and one plus sign
// dropped, as a classic stream reads it. Stops at the first non-ASCII character.
std::string numberPrefix(const std::wstring& text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == L' ' || (text[pos] >= L'\t' && text[pos] <= L'\r')))
        ++pos;
    // Only one plus goes: "+5" becomes "5", while "++5" keeps a plus and is refused by
    // readLeniently.
    if (pos < text.size() && text[pos] == L'+') ++pos;
    std::string chars;
    for (; pos < text.size() && text[pos] > 0 && text[pos] < 0x80; ++pos)
        chars += static_cast<char>(text[pos]);
    return chars;
}

// Stores the longest number at the start and ignores the rest: "12abc" gives 12, and so does
// "12,5" even for a double.
template <class T>
void readLeniently(void* object, const std::wstring& text) {
    const std::string chars = numberPrefix(text);
    if (chars.empty() || chars[0] == '+') return;
    // Looks past a minus, so "-inf" is refused by its "i" and a lone "-" by itself.
    const char first = chars[0] == '-' && chars.size() > 1 ? chars[1] : chars[0];
    // from_chars would take "inf" and "nan", which a stream does not.
    if (first != '.' && (first < '0' || first > '9')) return;
    T value{};
    const auto result = std::from_chars(chars.data(), chars.data() + chars.size(), value);
    // A value out of range for T also ends here with an error, and the object keeps its old value.
    if (result.ec == std::errc()) *static_cast<T*>(object) = value;
}

// A classic stream's default form: %g with six significant digits, and
// the exponent written with at least three digits.
std::wstring generalText(double value) {
    if (std::isnan(value)) return L"nan";
    if (std::isinf(value)) return value < 0 ? L"-inf" : L"inf";
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    if (e != std::string::npos) {
        // Counts what follows the "e" and its sign. 1234567 is first "1.23457e+06" with two
        // digits, so one zero makes it "1.23457e+006"; "1e+100" stays.
        const std::size_t digits = text.size() - e - 2;
        if (digits < 3) text.insert(e + 2, 3 - digits, '0');
    }
    return std::wstring(text.begin(), text.end());
}

}  // namespace

void IPrimitiveClass::accept(IClassOperation& operation, void* object) const {
    operation.visitPrimitive(*this, object);
}

// Writes the lowest byte first whatever the machine's own order: the integer 258 becomes 2, 1, 0,
// 0. A bool takes one byte, the others sizeof(T), and the caller provides the room.
template <class T>
void PrimitiveClass<T>::toBytes(const void* object, unsigned char* bytes) const {
    if constexpr (std::is_same_v<T, bool>) {
        bytes[0] = *static_cast<const bool*>(object) ? 1 : 0;
    } else {
        using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
        Bits bits;
        std::memcpy(&bits, object, sizeof bits);
        for (std::size_t i = 0; i < sizeof bits; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

template <class T>
void PrimitiveClass<T>::fromBytes(void* object, const unsigned char* bytes) const {
    if constexpr (std::is_same_v<T, bool>) {
        *static_cast<bool*>(object) = bytes[0] != 0;
    } else {
        using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
        Bits bits = 0;
        // The cast comes before the shift, because a byte promoted to int could not be shifted by
        // up to 56 bits.
        for (std::size_t i = 0; i < sizeof bits; ++i) bits |= static_cast<Bits>(bytes[i]) << (8 * i);
        std::memcpy(object, &bits, sizeof bits);
    }
}

// The template bodies are visible only here, so these four types are the ones other sources can
// link against.
template class PrimitiveClass<std::int32_t>;
template class PrimitiveClass<double>;
template class PrimitiveClass<float>;
template class PrimitiveClass<bool>;

std::wstring IntClass::toString(const void* object) const {
    return std::to_wstring(*static_cast<const std::int32_t*>(object));
}

void IntClass::fromString(void* object, const std::wstring& text) const {
    readLeniently<std::int32_t>(object, text);
}

// Six digits do not always survive a round trip: 1234567 reads back as 1234570.
std::wstring DoubleClass::toString(const void* object) const {
    return generalText(*static_cast<const double*>(object));
}

void DoubleClass::fromString(void* object, const std::wstring& text) const {
    readLeniently<double>(object, text);
}

std::wstring FloatClass::toString(const void* object) const {
    return generalText(*static_cast<const float*>(object));
}

void FloatClass::fromString(void* object, const std::wstring& text) const {
    readLeniently<float>(object, text);
}

std::wstring BoolClass::toString(const void* object) const {
    return *static_cast<const bool*>(object) ? L"true" : L"false";
}

// Matches exactly, so "True" or " true" throws and the object stays unchanged.
void BoolClass::fromString(void* object, const std::wstring& text) const {
    if (text == L"true") {
        *static_cast<bool*>(object) = true;
    } else if (text == L"false") {
        *static_cast<bool*>(object) = false;
    } else {
        QZ_THROW(invalid_string_presentation, L"Неверное строковое представление [%1%]", text);
    }
}

}  // namespace qz::meta
