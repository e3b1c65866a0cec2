// A report run: the input document transformed by the report's stylesheet
// into the HTML of the page. Every failure becomes the error page, but for a
// lost database connection, which the action that asked for the page meets.
#include <stdexcept>

#include <xalanc/PlatformSupport/DOMStringPrintWriter.hpp>
#include <xalanc/PlatformSupport/XSLException.hpp>
#include <xalanc/XSLT/XSLTResultTarget.hpp>
#include <xalanc/XalanSourceTree/FormatterToSourceTree.hpp>
#include <xalanc/XalanSourceTree/XalanSourceTreeDOMSupport.hpp>
#include <xalanc/XalanSourceTree/XalanSourceTreeParserLiaison.hpp>
#include <xalanc/XalanTransformer/XalanSourceTreeWrapperParsedSource.hpp>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "app/core/reports/report_input.h"
#include "app/core/reports/stylesheet_source.h"
#include "odbc/odbc_error.h"
#include "tools/errors.h"
#include "tools/text.h"
#include "xml_tools/xml_text.h"
#include "xml_tools/xml_tools.h"

namespace qz::Tavrin {
namespace {

std::wstring wideOf(const xalanc::XalanDOMString& text) {
    return xml_tools::fromXMLText(text.c_str());
}

// The input is played into the processor's own source tree, which it reads
// much faster than a wrapper over a DOM, and goes before the run: the
// report's data is held once while the stylesheet runs.
std::wstring transform(std::unique_ptr<xml_tools::CompactTree> input,
                       const StylesheetSource& stylesheet, const Report& report) {
    xalanc::XalanSourceTreeDOMSupport support;
    xalanc::XalanSourceTreeParserLiaison liaison(support);
    support.setParserLiaison(&liaison);
    xalanc::XalanSourceTreeDocument* const tree = liaison.createXalanSourceTreeDocument();
    {
        xalanc::FormatterToSourceTree builder(liaison.getMemoryManager(), tree);
        input->play(builder);
    }
    input.reset();
    const xalanc::XalanSourceTreeWrapperParsedSource parsed(tree, liaison, support);
    xalanc::XalanDOMString result;
    xalanc::DOMStringPrintWriter writer(result);
    const xalanc::XSLTResultTarget target(&writer);
    xalanc::XalanTransformer transformer;
    if (transformer.transform(parsed, stylesheet.source(), target) != 0)
        return report.errorPage(tools::toWide(transformer.getLastError()));
    return wideOf(result);
}

}  // namespace

StylesheetSource::StylesheetSource(const std::string& path) : stream_(path), source_(stream_) {}

std::unique_ptr<StylesheetSource> Report::openStylesheet() const {
    auto opened = std::make_unique<StylesheetSource>(tools::toNarrow(stylesheetPath()));
    if (!opened->isOpen()) QZ_THROW(std::invalid_argument, L"Невозможно загрузить стиль");
    return opened;
}

std::wstring Report::run(const ReportSource& source) const {
    try {
        xml_tools::XMLTools::initialize();
        // The stylesheet first: a report that cannot run writes nothing of
        // the order, so no object of an unsaved order takes a key for it.
        const auto stylesheet = openStylesheet();
        return transform(buildInputTree(*this, source), *stylesheet, *this);
    } catch (const xalanc::XSLException& error) {
        return errorPage(wideOf(error.getMessage()));
    } catch (const xercesc::XMLException& error) {
        return errorPage(xml_tools::fromXMLText(error.getMessage()));
    } catch (const xercesc::DOMException& error) {
        return errorPage(xml_tools::fromXMLText(error.getMessage()));
    } catch (const odbc::odbc_error& error) {
        if (error.isConnectionLost()) throw;
        return errorPage(tools::toWide(error.what()));
    } catch (const std::exception& error) {
        return errorPage(tools::toWide(error.what()));
    }
}

}  // namespace qz::Tavrin
