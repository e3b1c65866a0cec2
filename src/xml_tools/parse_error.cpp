/*
 * Carries a parser message with its place through two stages: thrown where the document's name is
 * unknown, then copied with the name added by whoever knows it. The final wording is put together
 * only on request.
 */
#include "xml_tools/parse_error.h"

#include "tools/errors.h"
#include "tools/text.h"

namespace qz::xml_tools {

parse_error::parse_error(const std::wstring& message, std::uint64_t line, std::uint64_t column,
                         Kind kind)
    : std::runtime_error(tools::toNarrow(message)),
      message_(message),
      line_(line),
      column_(column),
      kind_(kind) {}

parse_error parse_error::in(const std::wstring& document, std::uint64_t line,
                            std::uint64_t column) const {
    parse_error named = line_ == 0 ? parse_error(message_, line, column, kind_) : *this;
    named.document_ = document;
    return named;
}

std::wstring parse_error::text() const {
    switch (kind_) {
        case Kind::unread:
            return message_;
        case Kind::refused:
            if (line_ == 0) return tools::formatMessage(L"Файл [%1%] не прочитан: %2%", document_, message_);
            return tools::formatMessage(L"Файл [%1%] не прочитан: %2%, строка %3%, колонка %4%",
                                        document_, message_, line_, column_);
        case Kind::malformed:
            break;
    }
    // Without a line the column is left out too, whatever it holds.
    if (line_ == 0)
        return tools::formatMessage(L"Ошибка разбора XML в файле [%1%]: %2%", document_, message_);
    return tools::formatMessage(L"Ошибка разбора XML в файле [%1%]: %2%, строка %3%, колонка %4%",
                                document_, message_, line_, column_);
}

}  // namespace qz::xml_tools
