/*
 * Runs a small state machine over the raw bytes to count nesting and lengths without building
 * anything. Input is held back until its first bytes tell the encoding, then replayed through the
 * ordinary path, where bytes become characters, characters get a line and column, and each one
 * moves the markup state. Runs of plain ASCII take a shortcut that must leave the same counts and
 * look-back characters as the slow path. All state lives in the object between calls, so pieces
 * may be cut anywhere, and the end must be announced once after the last piece. Errors leave as
 * parse_error exceptions.
 */
#include "xml_tools/markup_check.h"

#include <array>
#include <cctype>
#include <cstring>

#include "tools/errors.h"
#include "tools/translation.h"
#include "xml_tools/parse_error.h"

namespace qz::xml_tools {
namespace {

// The length is passed in because several prefixes hold zero bytes, at which a measured C string
// would stop.
bool startsWith(const char* bytes, std::size_t size, const char* prefix, std::size_t length) {
    return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

// The encoding a declaration at the start names, upper case; empty for none.
std::string declaredEncoding(const char* bytes, std::size_t size) {
    // The same 512 bytes that feed() is ready to wait for; a declaration not closed within them is
    // searched as far as it goes.
    const std::string start(bytes, size < 512 ? size : 512);
    // A byte order mark in front also ends here with an empty name, which the caller takes as
    // UTF-8.
    if (start.compare(0, 5, "<?xml") != 0) return {};
    const std::string declaration = start.substr(0, start.find("?>"));
    const auto name = declaration.find("encoding");
    if (name == std::string::npos) return {};
    const auto open = declaration.find_first_of("\"'", name);
    // The closing quote must be of the kind that opened: encoding='windows-1251' gives
    // WINDOWS-1251. With no opening quote, open is npos and must not be used as an index.
    const auto close = open == std::string::npos ? open : declaration.find(declaration[open], open + 1);
    if (close == std::string::npos) return {};
    std::string encoding = declaration.substr(open + 1, close - open - 1);
    for (char& c : encoding) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return encoding;
}

}  // namespace

// The order of the tests matters: the four-byte marks come first because FF FE 00 00 also begins
// with the UTF-16 mark FF FE, and "<" with three zero bytes would pass for little-endian UTF-16 by
// its second byte.
void MarkupCheck::detectEncoding(const char* bytes, std::size_t size) {
    // UCS-4 and EBCDIC, which no reader of the program meets, pass unchecked.
    if (startsWith(bytes, size, "\xFF\xFE\0\0", 4) || startsWith(bytes, size, "\0\0\xFE\xFF", 4) ||
        startsWith(bytes, size, "\0\0\0<", 4) || startsWith(bytes, size, "<\0\0\0", 4) ||
        startsWith(bytes, size, "\x4C\x6F\xA7\x94", 4)) {
        encoding_ = Encoding::unchecked;
    } else if (startsWith(bytes, size, "\xFE\xFF", 2) || (size >= 2 && bytes[0] == '\0')) {
        encoding_ = Encoding::utf16be;
    } else if (startsWith(bytes, size, "\xFF\xFE", 2) || (size >= 2 && bytes[1] == '\0')) {
        encoding_ = Encoding::utf16le;
    } else {
        // Any other encoding the parser knows keeps markup in ASCII bytes.
        const std::string declared = declaredEncoding(bytes, size);
        encoding_ = declared.empty() || declared == "UTF-8" || declared == "UTF8"
                        ? Encoding::utf8
                        : Encoding::singleByte;
    }
}

void MarkupCheck::feed(const char* bytes, std::size_t size) {
    if (encoding_ == Encoding::unknown) {
        // The encoding is told by the first four bytes and the declaration,
        // whatever pieces they come in.
        head_.append(bytes, size);
        // Compares only as much as has come, so "<?xm" still counts as a possible declaration and
        // waits, while "<roo" is decided at four bytes.
        const bool declaration = head_.compare(0, 5, "<?xml", 0, head_.size() < 5 ? head_.size() : 5) == 0;
        if (head_.size() < 4 || (declaration && head_.size() < 512 && head_.find("?>") == std::string::npos))
            return;
        startWithHead();
        return;
    }
    // Neither limits nor byte sequences are looked at from here on.
    if (encoding_ == Encoding::unchecked) return;
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = at + size;
    const bool utf16 = encoding_ == Encoding::utf16le || encoding_ == Encoding::utf16be;
    while (at < end) {
        // In UTF-16 a byte is only half a unit, so the shortcut would miscount. Where it skips
        // nothing, byte() takes one byte, and the loop still moves on.
        if (!utf16) at = skipPlain(at, end);
        if (at < end) byte(*at++);
    }
}

// Returns the first byte not consumed, which is the given one when no shortcut applies.
const unsigned char* MarkupCheck::skipPlain(const unsigned char* at, const unsigned char* end) {
    // Most bytes of a document change nothing but the counts: ASCII other
    // than the characters that end a text, a tag or a quote, or a line.
    static const auto plain = [] {
        std::array<bool, 256> table{};
        for (int c = 0x20; c < 0x7F; ++c) table[c] = true;
        table['\t'] = table['\r'] = true;
        for (const unsigned char c : {'<', '>', '"', '\''}) table[c] = false;
        return table;
    }();
    // A continuation byte needs its range check, and after "<" or "<!" a single character can
    // change the state.
    if (continuations_ > 0 || state_ == State::off || state_ == State::tagOpen || state_ == State::bang)
        return at;
    const bool text = state_ == State::text || state_ == State::cdata;
    std::size_t& count = text ? textLength_ : markupLength_;
    // Up to the limit: the character that crosses it goes one by one, to be
    // named with its place.
    const std::size_t room = (text ? limits_.text : limits_.markup) - count;
    const unsigned char* last = room < static_cast<std::size_t>(end - at) ? at + room : end;
    const unsigned char* run = at;
    while (run < last && plain[*run]) ++run;
    const auto length = static_cast<std::size_t>(run - at);
    // Both look-back characters are taken from the run, so it must have two; a shorter one goes
    // through byte().
    if (length < 2) return at;
    count += length;
    column_ += length;
    charColumn_ = column_ - 1;
    charLine_ = line_;
    // Characters such as "-", "?", "]" and "/" are plain, so a run may end in the "--" of "-->";
    // the ">" after it is recognised by these two.
    beforeLast_ = run[-2];
    last_ = run[-1];
    return run;
}

// The encoding must be set before feed() is called again, or the bytes would go back into head_.
// The swap empties the member first.
void MarkupCheck::startWithHead() {
    detectEncoding(head_.data(), head_.size());
    std::string head;
    head.swap(head_);
    feed(head.data(), head.size());
}

void MarkupCheck::finish() {
    // A document shorter than four bytes, or one whose declaration never closed, is still waiting
    // in head_.
    if (encoding_ == Encoding::unknown) startWithHead();
    if (continuations_ > 0)
        throw parse_error(tools::translate(L"Недопустимая последовательность байтов UTF-8"),
                          charLine_, charColumn_);
}

// The default case is a single-byte encoding, since feed() lets neither an unknown nor an
// unchecked one come this far.
void MarkupCheck::byte(unsigned char value) {
    switch (encoding_) {
        case Encoding::utf16le:
        case Encoding::utf16be:
            if (pendingByte_ < 0) {
                pendingByte_ = value;
                return;
            }
            // The bytes 3C 00 in little-endian order and 00 3C in big-endian order both give "<".
            unit(encoding_ == Encoding::utf16le ? char32_t(value) << 8 | char32_t(pendingByte_)
                                                : char32_t(pendingByte_) << 8 | value,
                 true);
            pendingByte_ = -1;
            return;
        case Encoding::utf8:
            break;
        default:
            unit(value, true);
            return;
    }
    if (continuations_ > 0) {
        if (value < low_ || value > high_)
            throw parse_error(tools::translate(L"Недопустимая последовательность байтов UTF-8"),
                              charLine_, charColumn_);
        // Only the second byte of a sequence has a narrowed range; later ones take the full 80 to
        // BF.
        low_ = 0x80;
        high_ = 0xBF;
        --continuations_;
        return;  // inside a character: neither a column nor markup
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are no UTF-8.
    if (value >= 0x80) {
        if (value >= 0xC2 && value <= 0xDF) {
            continuations_ = 1;
        } else if (value >= 0xE0 && value <= 0xEF) {
            continuations_ = 2;
            // E0 9F BF would be U+07FF, which fits in two bytes, and ED A0 80 would be the
            // surrogate U+D800.
            if (value == 0xE0) low_ = 0xA0;
            if (value == 0xED) high_ = 0x9F;
        } else if (value >= 0xF0 && value <= 0xF4) {
            continuations_ = 3;
            // F0 8F BF BF would be U+FFFF, which fits in three bytes, and F4 90 80 80 would be
            // U+110000.
            if (value == 0xF0) low_ = 0x90;
            if (value == 0xF4) high_ = 0x8F;
        } else {
            throw parse_error(tools::translate(L"Недопустимая последовательность байтов UTF-8"),
                              line_, column_);
        }
    }
    // The lead byte stands for the whole character: it counts once, and at C2 or above it matches
    // no markup character.
    unit(value, true);
}

void MarkupCheck::unit(char32_t value, bool startsCharacter) {
    if (!startsCharacter) return;
    // Kept before the position moves on, so an error raised by this character names its own place
    // and not the next one.
    charLine_ = line_;
    charColumn_ = column_;
    if (value == U'\n') {
        ++line_;
        column_ = 1;
    } else {
        ++column_;
    }
    markup(value);
}

void MarkupCheck::markup(char32_t c) {
    char32_t tail = c;  // what the ends "/>", "?>", "-->" and "]]>" look back at
    switch (state_) {
        case State::text:
            if (c == U'<') {
                state_ = State::tagOpen;
                // The count starts with the "<" itself, so "<a>" comes to three characters.
                markupLength_ = 0;
                countMarkup();
            } else {
                countText();
            }
            break;
        case State::tagOpen:
            countMarkup();
            if (c == U'/') {
                state_ = State::endTag;
            } else if (c == U'!') {
                state_ = State::bang;
                bang_.clear();
            } else if (c == U'?') {
                state_ = State::instruction;
                // The "?" of the opening must not serve the closing too: "<?>" is still open.
                tail = 0;
            } else {
                state_ = State::startTag;
                quote_ = 0;
            }
            break;
        case State::startTag:
            countMarkup();
            // A ">" inside a quoted value does not end the tag; only the same kind of quote closes
            // the value.
            if (quote_ != 0) {
                if (c == quote_) quote_ = 0;
            } else if (c == U'"' || c == U'\'') {
                quote_ = c;
            } else if (c == U'>') {
                // An empty element is as deep as any, though it closes at once.
                if (depth_ + 1 > limits_.depth)
                    refuse(L"элементы вложены глубже %1% уровней", limits_.depth);
                if (last_ != U'/') ++depth_;
                enterText();
            }
            break;
        case State::endTag:
            countMarkup();
            if (c == U'>') {
                // An end tag with nothing open leaves zero, where an unsigned subtraction would
                // wrap to a huge depth.
                if (depth_ > 0) --depth_;
                enterText();
            }
            break;
        case State::bang: {
            countMarkup();
            bang_ += c;
            static const std::u32string cdata = U"[CDATA[";
            if (bang_ == U"--") {
                state_ = State::comment;
                // Forgets the opening dashes, so "<!-->" and "<!--->" do not close the comment.
                tail = 0;
            } else if (bang_ == cdata) {
                state_ = State::cdata;
                textLength_ = 0;
                // "[CD" is a beginning of "[CDATA[" and keeps waiting; the "D" of "<!DOCTYPE" fits
                // neither form and switches the markup check off.
                tail = 0;
            } else if (bang_ != U"-" && cdata.compare(0, bang_.size(), bang_) != 0) {
                // A document type, which the parser refuses where it stands.
                state_ = State::off;
            }
            break;
        }
        case State::comment:
            countMarkup();
            if (c == U'>' && last_ == U'-' && beforeLast_ == U'-') enterText();
            break;
        case State::instruction:
            countMarkup();
            if (c == U'>' && last_ == U'?') enterText();
            break;
        case State::cdata:
            if (c == U'>' && last_ == U']' && beforeLast_ == U']') {
                enterText();
            } else {
                countText();
            }
            break;
        // No state leads out of this one: limits are no longer counted, though byte() goes on
        // checking UTF-8 sequences.
        case State::off:
            return;
    }
    beforeLast_ = tail == 0 ? 0 : last_;
    last_ = tail;
}

// Text on either side of a comment or instruction is therefore counted separately.
void MarkupCheck::enterText() {
    state_ = State::text;
    textLength_ = 0;
}

void MarkupCheck::countText() {
    if (++textLength_ > limits_.text) refuse(L"текст длиннее %1% знаков", limits_.text);
}

void MarkupCheck::countMarkup() {
    if (++markupLength_ > limits_.markup)
        refuse(L"тег, комментарий или инструкция длиннее %1% знаков", limits_.markup);
}

// The place is that of the character that crossed the limit.
void MarkupCheck::refuse(const wchar_t* message, std::size_t limit) const {
    throw parse_error(tools::formatMessage(message, limit), charLine_, charColumn_,
                      parse_error::Kind::refused);
}

}  // namespace qz::xml_tools
