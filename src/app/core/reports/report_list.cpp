/*
 * Reads a report list file into a separate vector, then appends it to the reports already held.
 */
#include "app/core/reports/report_list.h"

#include "meta/container_class.h"
#include "xml_persistence/input_xml_serializer.h"
#include "xml_tools/xml_tools.h"

namespace qz::Tavrin {

void ReportList::load(const std::wstring& folder, const std::wstring& fileName) {
    xml_tools::XMLTools::initialize();
    folder_ = folder;
    xml_persistence::InputXMLSerializer reader(nullptr);
    reader.parse(folder + fileName);
    // Read apart, so a list that fails half-way adds nothing.
    std::vector<Report> read;
    reader.readNamedValue(L"reports", meta::VectorClass<ReportClass>::instance(), &read);
    reports.insert(reports.end(), read.begin(), read.end());
    // All reports are set again, not just the new ones: the owner is not read from the file, and
    // stylesheetPath needs it to find the folder.
    for (auto& report : reports) report.owner = this;
}

}  // namespace qz::Tavrin
