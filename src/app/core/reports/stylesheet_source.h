#pragma once
// A report's stylesheet file, open for the XSLT processor for as long as
// this object lives.
#include <fstream>
#include <string>

#include <xalanc/XSLT/XSLTInputSource.hpp>

namespace qz::Tavrin {

class StylesheetSource {
public:
    // Opens the file (narrow path, UTF-8); is_open() tells whether it did.
    explicit StylesheetSource(const std::string& path);
    StylesheetSource(const StylesheetSource&) = delete;
    StylesheetSource& operator=(const StylesheetSource&) = delete;

    bool isOpen() const { return stream_.is_open(); }
    // No system identifier: the stylesheet is read from the stream alone.
    const xalanc::XSLTInputSource& source() const { return source_; }

private:
    std::ifstream stream_;  // before source_, which reads from it
    xalanc::XSLTInputSource source_;
};

}  // namespace qz::Tavrin
