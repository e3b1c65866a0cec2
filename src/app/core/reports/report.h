#pragma once
// One report of the report list: its label, the tag of its input document,
// its stylesheet and the page layout it prints with; and its run, which
// turns the current order into the HTML of the report.
#include <cstdint>
#include <memory>
#include <string>

#include "meta/aggregate_class.h"
#include "meta/primitive_class.h"
#include "meta/string_class.h"
#include "xml_tools/dom_document.h"

namespace qz::pvn {
class Order;
}
namespace qz::persistence {
class WeakControlledValueRegistry;
}

namespace qz::Tavrin {

class ReportList;
class StylesheetSource;

// What a run reads: the order, and the registry of live objects into which
// the run enters every object it writes, so that the page's pattern
// pictures find the order's patterns as they stand in memory.
struct ReportSource {
    std::shared_ptr<pvn::Order> order;
    std::shared_ptr<persistence::WeakControlledValueRegistry> liveObjects;

    // The application's current order and registry.
};

struct Report {
    std::int32_t unused = 0;  // carried along, never stored
    // The list the report belongs to; its folder holds the stylesheet. Not stored.
    const ReportList* owner = nullptr;
    std::wstring label;
    std::wstring inputTag;
    std::wstring stylesheet;
    std::wstring orientation;
    double leftMargin = 0;
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;

    std::wstring getLabel() const { return label; }
    std::wstring getInputTag() const { return inputTag; }
    std::wstring getStylesheet() const { return stylesheet; }
    std::wstring getOrientation() const { return orientation; }
    // "LANDSCAPE" in any letter case.
    bool isLandscape() const;

    // The HTML of the report for the source, or the error page when the
    // stylesheet cannot be opened, the input cannot be written or the
    // transformation fails; never throws a standard or XML library error but
    // the odbc_error of a lost database connection.
    std::wstring run(const ReportSource& source) const;

    // The unit formats and the order's data that inputTag names, as a
    // document of the XML persistence format. std::invalid_argument for an
    // unknown tag, before anything of the order is written.
    xml_tools::DocumentPtr buildInputDocument(const ReportSource& source) const;
    // The stylesheet file, the list's folder + stylesheet, opened for the
    // processor; std::invalid_argument when it cannot be opened.
    std::unique_ptr<StylesheetSource> openStylesheet() const;

    // The page shown for a failed run: the message and the report's
    // parameters, each escaped so that the page shows them as written.
    std::wstring errorPage(const std::wstring& message) const;
    // The footer of every printed page: the label and "page n of m".
    std::wstring footerHtml() const;
    // The list's folder followed by the stylesheet.
    std::wstring stylesheetPath() const;
};

class ReportClass : public meta::AggregateClass<Report> {
public:
    static ReportClass& instance() { return meta::describedInstance<ReportClass>(); }
    ReportClass() : AggregateClass(L"class qz::Tavrin::Report", L"Report") {}
    void* newInstance() const override { return new Report(); }
    void build() override;
};

}  // namespace qz::Tavrin
