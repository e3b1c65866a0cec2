#include "app/core/imports/imported_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cwctype>
#include <optional>
#include <stdexcept>

#include "tools/text.h"
#include "tools/translation.h"
#include "xml_tools/file_bytes.h"

namespace qz::Tavrin {
namespace {

constexpr wchar_t replacementCharacter = 0xFFFD;

// The one owner of a conversion descriptor of the C library.
class Conversion {
public:
    Conversion(const char* to, const char* from) : handle_(::iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("no text conversion from ") + from);
    }
    ~Conversion() { ::iconv_close(handle_); }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

bool isValidUtf8(const std::string& bytes) {
    // The program's converter replaces every ill-formed sequence, so only
    // valid UTF-8 comes back unchanged.
    return tools::toNarrow(tools::toWide(bytes)) == bytes;
}

// windows-1251 through the C library; a byte the code page leaves undefined
// becomes U+FFFD.
std::wstring fromWindows1251(const std::string& bytes) {
    static_assert(sizeof(wchar_t) == 4, "wide characters are UTF-32 here");
    const Conversion conversion("WCHAR_T", "WINDOWS-1251");
    std::wstring out(bytes.size(), L'\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPos = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(wchar_t);
    while (inLeft > 0) {
        if (::iconv(conversion.get(), &in, &inLeft, &outPos, &outLeft) !=
            static_cast<std::size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL) break;
        ++in;  // one byte per character in this code page
        --inLeft;
        *reinterpret_cast<wchar_t*>(outPos) = replacementCharacter;
        outPos += sizeof(wchar_t);
        outLeft -= sizeof(wchar_t);
    }
    out.resize(out.size() - outLeft / sizeof(wchar_t));
    return out;
}

enum class ByteOrder { littleEndian, bigEndian };

// The byte order that the text's UTF-16 byte order mark gives, if it has one.
std::optional<ByteOrder> utf16ByteOrder(const std::string& bytes) {
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) return ByteOrder::littleEndian;
    if (bytes.compare(0, 2, "\xFE\xFF") == 0) return ByteOrder::bigEndian;
    return std::nullopt;
}

// UTF-16 after its byte order mark; an odd last byte and unpaired
// surrogates become U+FFFD.
std::wstring decodeUtf16(const std::string& bytes, ByteOrder order) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        units += static_cast<char16_t>(order == ByteOrder::littleEndian ? first | second << 8
                                                                        : first << 8 | second);
    }
    std::wstring text = tools::fromUtf16(units);
    if (bytes.size() % 2 != 0) text += replacementCharacter;
    return text;
}

[[noreturn]] void refuseEncoding() {
    throw std::logic_error(tools::toNarrow(
        tools::translate(L"Невозможно прочитать текст файла: неизвестная кодировка")));
}

// A NUL character is no part of any text a shop's tools write.
std::wstring checkedText(std::wstring text) {
    if (text.find(L'\0') != std::wstring::npos) refuseEncoding();
    return text;
}

[[noreturn]] void refuseClipboard() {
    throw std::logic_error(tools::toNarrow(tools::translate(L"Буфер обмена не содержит текста")));
}

// A NUL after the text ends a C string; in UTF-16 it takes two bytes.
void dropTerminatingNul(std::string& bytes) {
    const bool utf16 = utf16ByteOrder(bytes).has_value();
    const std::size_t unit = utf16 ? 2 : 1;
    const std::size_t kept = utf16 ? 2 : 0;  // the byte order mark
    while (bytes.size() >= kept + unit && (bytes.size() - kept) % unit == 0 &&
           bytes.find_first_not_of('\0', bytes.size() - unit) == std::string::npos)
        bytes.resize(bytes.size() - unit);
}

bool isReadable(wchar_t c) {
    const auto code = static_cast<std::uint32_t>(c);
    const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    return !control && c != replacementCharacter && !std::iswspace(static_cast<wint_t>(c));
}

}  // namespace

std::wstring decodeClipboardText(std::string bytes) {
    dropTerminatingNul(bytes);
    std::wstring text;
    try {
        text = decodeImportedText(bytes);
    } catch (const std::logic_error&) {
        refuseClipboard();
    }
    for (const wchar_t c : text)
        if (isReadable(c)) return text;
    refuseClipboard();
}

std::wstring decodeImportedText(const std::string& bytes) {
    if (const auto order = utf16ByteOrder(bytes)) return checkedText(decodeUtf16(bytes, *order));
    // NUL bytes in text that is neither UTF-8 nor windows-1251 mean another
    // encoding (UTF-16 or UTF-32 without a mark): cutting it short would
    // import a fraction of the file as if it were all.
    if (bytes.find('\0') != std::string::npos) refuseEncoding();
    if (isValidUtf8(bytes)) {
        static const std::string byteOrderMark = "\xEF\xBB\xBF";
        if (bytes.compare(0, byteOrderMark.size(), byteOrderMark) == 0)
            return tools::toWide(bytes.substr(byteOrderMark.size()));
        return tools::toWide(bytes);
    }
    return fromWindows1251(bytes);
}

std::wstring withoutControlCharacters(const std::wstring& text) {
    std::wstring copy = text;
    for (auto& c : copy) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code != L'\t' && (code < 0x20 || (code >= 0x7F && code <= 0x9F))) c = L' ';
    }
    return copy;
}

std::wstring readImportedFile(const std::wstring& path) {
    std::string bytes;
    try {
        // Only a regular file: a pipe or a device chosen by mistake would
        // hang the program or fill its memory.
        bytes = xml_tools::readFileBytes(path);
    } catch (const xml_tools::file_error&) {
        throw std::logic_error(
            tools::toNarrow(tools::translate(L"Невозможно открыть файл для чтения")));
    }
    return decodeImportedText(bytes);
}

std::vector<std::wstring> splitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace qz::Tavrin
