#pragma once
// A document read as events, in document order, without building its tree:
// a reader that needs a few values of a large file keeps only those, where
// a DOM would hold every node (several times the file in memory, and as
// much time again in fresh pages). The same events can be played from a
// DOM document, so one reader serves both.
#include <cstddef>
#include <string>

#include "xml_tools/markup_check.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/util/XercesDefs.hpp>

namespace qz::xml_tools {

// The attributes of the element being started.
class ElementAttributes {
public:
    virtual ~ElementAttributes() = default;
    // The value of the attribute of that name, null when it has none; valid
    // during the call only.
    virtual const XMLCh* value(const XMLCh* name) const = 0;
};

class ElementEvents {
public:
    virtual ~ElementEvents() = default;
    // name: the element's name as written (no namespaces), valid during the call.
    virtual void startElement(const XMLCh* name, const ElementAttributes& attributes) = 0;
    // Text and CDATA inside the element last started and not yet ended.
    virtual void characters(const XMLCh* text, std::size_t length) = 0;
    virtual void endElement() = 0;
    // Each may throw parse_error of the kind refused for what the document
    // holds; the reader names the document and the place.
};

// The file read as parseFile reads it (a regular file up to the limit, no
// document type, refused at a limit), its events given to events.
// parse_error as parseFile.
void readFileEvents(const std::wstring& path, ElementEvents& events,
                    const DocumentLimits& limits = {});
// The same for a document held in memory.
void readBytesEvents(const std::string& bytes, const std::wstring& systemId,
                     ElementEvents& events, const DocumentLimits& limits = {});

// The elements, attributes, texts and CDATA sections of a document as the
// readers above give them.
void playDocument(const xercesc::DOMDocument& document, ElementEvents& events);

}  // namespace qz::xml_tools
