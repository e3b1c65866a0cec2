// A report run writes its input into a compact tree played into the XSLT
// processor's own source tree. Its results must be those of the input
// document's text, as the DOM writer gives it, parsed by the processor.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include <xalanc/PlatformSupport/DOMStringPrintWriter.hpp>
#include <xalanc/XSLT/XSLTInputSource.hpp>
#include <xalanc/XSLT/XSLTResultTarget.hpp>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>

#include "app/core/reports/report.h"
#include "app/core/reports/report_fixtures.h"
#include "app/core/reports/report_list.h"
#include "app/core/reports/stylesheet_source.h"
#include "xml_tools/dom_writer.h"
#include "xml_tools/xml_text.h"

namespace qz::Tavrin::testing {
namespace {

// The report's stylesheet run on the text of its input document.
std::wstring resultOfInputText(const Report& report, const ReportSource& source) {
    std::istringstream input(xml_tools::documentText(*report.buildInputDocument(source)));
    const xalanc::XSLTInputSource parsed(input);
    const auto stylesheet = report.openStylesheet();
    xalanc::XalanDOMString result;
    xalanc::DOMStringPrintWriter writer(result);
    const xalanc::XSLTResultTarget target(&writer);
    xalanc::XalanTransformer transformer;
    EXPECT_EQ(transformer.transform(parsed, stylesheet->source(), target), 0) << transformer.getLastError();
    return xml_tools::fromXMLText(result.c_str());
}

// Texts to escape, in the label, the customer and a part's name.
CabinetOrder markedCabinet() {
    CabinetOrder cabinet;
    cabinet.order->label = L"З-2026/117 <опт> & \"Б\" 'в'";
    cabinet.order->customer = L"ООО \"Кухни & шкафы\"\tи ]]> дверцы";
    cabinet.order->parts.at(0).partScheme->name = L"Бок <левый> & \"правый\"";
    return cabinet;
}

TEST(ReportInputRouteTest, ShippedReportsGiveTheResultOfTheInputDocumentsText) {
    const CabinetOrder cabinet = markedCabinet();
    ReportList list;
    list.load(shippedReportFolder(), L"reports.xml");
    ASSERT_EQ(list.reports.size(), 4u);
    for (const Report& report : list.reports) {
        SCOPED_TRACE(tools::toNarrow(report.label));
        const std::wstring expected = resultOfInputText(report, cabinet.source());
        EXPECT_GT(expected.size(), 500u);
        EXPECT_EQ(report.run(cabinet.source()), expected);
    }
}

// The text with every key left out (uid="n", <id>n</id>): records made anew
// for each writing (a task's sheet batches) take new keys on each run.
std::wstring withoutKeys(const std::wstring& text) {
    static const std::wregex uid(L"uid=\"[0-9]+\""), id(L"<id>[0-9]+</id>");
    return std::regex_replace(std::regex_replace(text, uid, L"uid=\"\""), id, L"<id/>");
}

// The whole input copied out: every element, attribute (in its order) and
// text of the run's input is compared, for each input tag. The document's
// text is laid out in indented lines, which the run's input has not: the
// stylesheet drops text of white space alone (no value here is such text).
// UTF-16 out, as the result is a string of UTF-16 units. The document's
// text is laid out in indented lines, which the run's input has not: the
// stylesheet drops text of white space alone (no value here is such text).
// UTF-16 out, as the result is a string of UTF-16 units.
TEST(ReportInputRouteTest, TheRunsInputIsTheDocumentsTextNodeForNode) {
    const std::string copyAll =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"xml\" encoding=\"UTF-16\"/><xsl:strip-space elements=\"*\"/>"
        "<xsl:template match=\"/\"><xsl:copy-of select=\"/\"/></xsl:template></xsl:stylesheet>";
    for (const char* inputTag : {"order-full", "order-tasks", "order-parts"}) {
        SCOPED_TRACE(inputTag);
        const CabinetOrder cabinet = markedCabinet();
        const OwnReport own(inputTag, &copyAll);
        const std::wstring expected = resultOfInputText(own.report(), cabinet.source());
        EXPECT_NE(expected.find(L"&lt;опт&gt; &amp; \"Б\""), std::wstring::npos);
        EXPECT_NE(expected.find(L"uid=\""), std::wstring::npos);
        EXPECT_EQ(withoutKeys(own.report().run(cabinet.source())), withoutKeys(expected));
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
