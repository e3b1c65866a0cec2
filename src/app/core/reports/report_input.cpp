// The report input document: the unit formats, then the part of the current
// order that the report's input tag names.
#include <stdexcept>

#include "app/core/reports/report_input.h"
#include "app/core/snapshots/cached_output_xml_serializer.h"
#include "domains/unit_formats.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "pvn/order.h"
#include "pvn/pvn_classes.h"
#include "tools/errors.h"

namespace qz::Tavrin {
namespace {

using xml_persistence::OutputXMLSerializer;

// Writes three values named from the prefix: "linear" gives linear-unit-name, linear-unit-scale
// and linear-unit-precision.
void writeUnit(OutputXMLSerializer& writer, const std::wstring& prefix,
               const domains::FloatingPointDomain& unit) {
    // The unit is const, while the writer is handed pointers to plain values, so it gets local
    // copies.
    std::wstring name = unit.name;
    double scale = unit.scale;
    std::int32_t precision = unit.precision;
    writer.writeNamedValue(prefix + L"-unit-name", meta::StringClass::instance(), &name);
    writer.writeNamedValue(prefix + L"-unit-scale", meta::DoubleClass::instance(), &scale);
    writer.writeNamedValue(prefix + L"-unit-precision", meta::IntClass::instance(), &precision);
}

// Heads the documents of tasks and of parts, which hold only a piece of the order; "order-full"
// passes the whole order instead and does without these two values.
void writeLabelAndCustomer(OutputXMLSerializer& writer, std::wstring& label,
                           std::wstring& customer) {
    writer.writeNamedValue(L"order-label", meta::StringClass::instance(), &label);
    writer.writeNamedValue(L"order-customer", meta::StringClass::instance(), &customer);
}

// Writes the units and the data the report's input tag names.
void writeInput(const Report& report, const ReportSource& source, OutputXMLSerializer& writer) {
    // The units come first whatever the tag is, so an unknown tag is refused only after they are
    // written, though still before the order's data.
    writeUnit(writer, L"linear", domains::LinearUnits::instance().length);
    writeUnit(writer, L"length", domains::DisplayUnits::instance().runningLength);
    writeUnit(writer, L"area", domains::DisplayUnits::instance().area);

    // The order is dereferenced before the tag is looked at, so source.order must not be null even
    // for a tag that will be refused.
    pvn::Order& order = *source.order;
    std::wstring label = order.label;
    std::wstring customer = order.customer;
    const std::wstring& inputTag = report.inputTag;
    // The tag is compared exactly, letter case included, and the same word then names the value in
    // the document.
    if (inputTag == L"order-full") {
        std::shared_ptr<pvn::Order> pointer = source.order;
        writer.writeNamedValue(L"order-full", meta::SPClass<pvn::OrderClass>::instance(), &pointer);
    } else if (inputTag == L"order-tasks") {
        writeLabelAndCustomer(writer, label, customer);
        // The order's own map is passed by address, not a copy, so the live objects entered during
        // writing are those the order holds.
        writer.writeNamedValue(L"order-tasks", pvn::OrderTaskReferenceMapClass::instance(),
                               &order.tasks);
    } else if (inputTag == L"order-parts") {
        writeLabelAndCustomer(writer, label, customer);
        writer.writeNamedValue(L"order-parts", meta::VectorClass<pvn::PartComponentClass>::instance(),
                               &order.parts);
    } else {
        // Within a report run this error is caught in Report::run and becomes the error page.
        QZ_THROW(std::invalid_argument, L"Неизвестное значение тега <input>");
    }
}

}  // namespace

xml_tools::DocumentPtr Report::buildInputDocument(const ReportSource& source) const {
    // Without a tree argument the writer builds its own DOM document, which is handed over at the
    // end.
    CachedOutputXMLSerializer writer(nullptr, source.liveObjects);
    writeInput(*this, source, writer);
    // The writer's own document changes hands: nothing else of the writer is kept.
    return std::move(writer.document);
}

// Shares writeInput with buildInputDocument, so a new input tag added there reaches both forms.
std::unique_ptr<xml_tools::CompactTree> buildInputTree(const Report& report,
                                                       const ReportSource& source) {
    auto tree = std::make_unique<xml_tools::CompactTree>(L"Serialized");
    // The writer fills the tree by reference, so the tree is created first and outlives it;
    // returning the pointer moves ownership and leaves the tree where it is.
    CachedOutputXMLSerializer writer(nullptr, source.liveObjects, *tree);
    writeInput(report, source, writer);
    return tree;
}

}  // namespace qz::Tavrin
