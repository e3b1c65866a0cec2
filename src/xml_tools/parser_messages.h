#pragma once
// The parser's reasons for refusing a document, in the user's language. The
// XML library words its own texts in English; its error codes are told here
// in Russian, and a code without a text of its own still gets a Russian one.
#include <string>

#include <xercesc/util/XercesDefs.hpp>

namespace qz::xml_tools {

// The text of an error the parser reported by its code in a message domain
// (XMLUni::fgXMLErrDomain for the well-formedness errors, which are all a
// plain parser without document types meets).
std::wstring parserErrorText(unsigned int code, const XMLCh* domain);

// The text of an exception the library raised outside its error reports
// (XMLException, DOMException): its code named, the library's text left out.
std::wstring parserExceptionText(unsigned int code);

}  // namespace qz::xml_tools
