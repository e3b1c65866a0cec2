#pragma once
// Parsing XML files into DOM documents, without validation and without any
// document type: a DOCTYPE (and with it every external or internal entity)
// is refused, so a document cannot make the parser read other files or
// expand entities without bound.
#include <string>

#include "xml_tools/dom_document.h"
#include "xml_tools/markup_check.h"
#include "xml_tools/parse_error.h"

namespace qz::xml_tools {

// The file at a plain path (relative to the working directory, any
// characters, no URL escaping); only a regular file up to maxReadFileSize
// (file_bytes.h) is read, piece by piece as the parser goes, and refused
// as soon as it crosses one of the limits. Sets the library up.
DocumentPtr parseFile(const std::wstring& path, const DocumentLimits& limits = {});
// A document held in memory; systemId names it in error messages.
DocumentPtr parseBytes(const std::string& bytes, const std::wstring& systemId,
                       const DocumentLimits& limits = {});

}  // namespace qz::xml_tools
