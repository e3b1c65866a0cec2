#pragma once
// A look at the raw bytes of a document as they are read, ahead of the
// parser: bytes that are no UTF-8 in a UTF-8 document are named where they
// stand (the parser decodes in blocks ahead of where it reads and would
// name the line it had reached), and a document may be held to limits of
// nesting and of the length of its texts and tags. The parser keeps every
// open element, every name and every attribute value whole, and a reader
// may keep a text whole: without a bound a file of legal size could take
// minutes and gigabytes before any error, where this check refuses it as
// soon as the bytes that cross a limit are read.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace qz::xml_tools {

// What a document may hold; a reader that knows its format sets them.
struct DocumentLimits {
    // Elements open at once, the root counting as one.
    std::size_t depth = std::numeric_limits<std::size_t>::max();
    // Characters of one text between two tags (or of one CDATA section).
    std::size_t text = std::numeric_limits<std::size_t>::max();
    // Characters of one tag with its name and attributes, comment or
    // processing instruction.
    std::size_t markup = std::numeric_limits<std::size_t>::max();
};

class MarkupCheck {
public:
    explicit MarkupCheck(const DocumentLimits& limits = {}) : limits_(limits) {}

    // The next bytes of the document; parse_error (without its document's
    // name) at the first character that is no UTF-8 or crosses a limit.
    void feed(const char* bytes, std::size_t size);
    // The end of the document: a UTF-8 sequence cut short is an error.
    void finish();

private:
    enum class Encoding { unknown, utf8, singleByte, utf16le, utf16be, unchecked };
    enum class State { text, tagOpen, startTag, endTag, bang, comment, cdata, instruction, off };

    void detectEncoding(const char* bytes, std::size_t size);
    void startWithHead();
    const unsigned char* skipPlain(const unsigned char* at, const unsigned char* end);
    void byte(unsigned char value);
    void unit(char32_t value, bool startsCharacter);
    void markup(char32_t value);
    void enterText();
    void countText();
    void countMarkup();
    [[noreturn]] void refuse(const wchar_t* message, std::size_t limit) const;

    DocumentLimits limits_;
    Encoding encoding_ = Encoding::unknown;
    std::string head_;  // the first bytes, while they do not tell the encoding yet
    State state_ = State::text;
    // Where the next character starts.
    std::uint64_t line_ = 1;
    std::uint64_t column_ = 1;
    // Where the character being read started.
    std::uint64_t charLine_ = 1;
    std::uint64_t charColumn_ = 1;
    // A UTF-8 sequence under way: bytes still to come and the range of the next.
    int continuations_ = 0;
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
    // The first byte of a UTF-16 unit whose second is still to come.
    int pendingByte_ = -1;

    std::size_t depth_ = 0;
    std::size_t textLength_ = 0;
    std::size_t markupLength_ = 0;
    char32_t quote_ = 0;
    char32_t last_ = 0;
    char32_t beforeLast_ = 0;
    std::u32string bang_;  // what follows "<!" until it says comment or CDATA
};

}  // namespace qz::xml_tools
