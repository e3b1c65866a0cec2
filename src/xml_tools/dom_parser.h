#pragma once
// Parsing XML files into DOM documents, without validation and without any
// document type: a DOCTYPE (and with it every external or internal entity)
// is refused, so a document cannot make the parser read other files or
// expand entities without bound.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "xml_tools/dom_document.h"

namespace qz::xml_tools {

// A document that does not parse, or a file that cannot be read.
class parse_error : public std::runtime_error {
public:
    parse_error(const std::wstring& message, std::uint64_t line, std::uint64_t column);
    // The parser's own message and where it stopped (0 when it did not start).
    const std::wstring& message() const { return message_; }
    std::uint64_t line() const { return line_; }
    std::uint64_t column() const { return column_; }

private:
    std::wstring message_;
    std::uint64_t line_;
    std::uint64_t column_;
};

// The file at a plain path (relative to the working directory, any
// characters, no URL escaping); only a regular file up to maxReadFileSize
// (file_bytes.h) is read. Sets the library up.
DocumentPtr parseFile(const std::wstring& path);
// A document held in memory; systemId names it in error messages.
DocumentPtr parseBytes(const std::string& bytes, const std::wstring& systemId);

}  // namespace qz::xml_tools
