/*
 * Presents a std::wstring, reached through an untyped pointer, as UTF-16LE bytes or as plain text,
 * converting through UTF-16 for the byte side and copying the wide string unchanged for the text
 * side.
 */
#include "meta/string_class.h"

#include "tools/text.h"

namespace qz::meta {

void IStringClass::accept(IClassOperation& operation, void* object) const {
    operation.visitString(*this, object);
}

std::size_t StringClass::getSize(const void* object) const {
    return 2 * tools::toUtf16(*static_cast<const std::wstring*>(object)).size();
}

std::string StringClass::getData(const void* object) const {
    const std::u16string units = tools::toUtf16(*static_cast<const std::wstring*>(object));
    std::string bytes;
    bytes.reserve(2 * units.size());
    // Shifting fixes the order as low byte first on any machine: the unit 0x0416 becomes 0x16,
    // 0x04.
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

void StringClass::setData(void* object, const void* bytes, std::size_t byteCount) const {
    // Unsigned bytes keep values above 0x7F from sign-extending into the other half of the unit
    // when combined below.
    const auto* in = static_cast<const unsigned char*>(bytes);
    std::u16string units(byteCount / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
    *static_cast<std::wstring*>(object) = tools::fromUtf16(units);
}

std::wstring StringClass::toString(const void* object) const {
    return *static_cast<const std::wstring*>(object);
}

void StringClass::fromString(void* object, const std::wstring& text) const {
    *static_cast<std::wstring*>(object) = text;
}

}  // namespace qz::meta
