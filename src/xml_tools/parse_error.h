#pragma once
// Why a document was not read: a file refused unread, a document that does
// not parse, or one refused for what it holds. Its text for the user names
// the document, and a place only where the parser got to one.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace qz::xml_tools {

class parse_error : public std::runtime_error {
public:
    enum class Kind {
        unread,     // the file was not read at all; the message names it
        malformed,  // the parser's own message
        refused,    // a limit the reader set for the document
    };

    parse_error(const std::wstring& message, std::uint64_t line, std::uint64_t column,
                Kind kind = Kind::malformed);

    // The message without the document's name, and where it stands (0 when
    // nothing was parsed).
    const std::wstring& message() const { return message_; }
    std::uint64_t line() const { return line_; }
    std::uint64_t column() const { return column_; }
    Kind kind() const { return kind_; }
    // The document, as its reader named it; empty until named.
    const std::wstring& document() const { return document_; }

    // The same error in the named document; where it stands when it was not known yet.
    parse_error in(const std::wstring& document, std::uint64_t line = 0,
                   std::uint64_t column = 0) const;

    // "Ошибка разбора XML в файле [...]: ..., строка ..., колонка ...", the
    // place left out when nothing was parsed; a refused document "Файл [...]
    // не прочитан: ..."; a file not read at all, its own message.
    std::wstring text() const;

private:
    std::wstring message_;
    std::uint64_t line_;
    std::uint64_t column_;
    Kind kind_;
    std::wstring document_;
};

}  // namespace qz::xml_tools
