#pragma once
// The writing of a report's input document, shared by the DOM the tests and
// tools read and the compact tree a report run transforms.
#include "app/core/reports/report.h"
#include "xml_tools/compact_tree.h"

namespace qz::Tavrin {

// The report's input document in the compact tree of a run: the same
// document as Report::buildInputDocument, keys and live objects alike.
std::unique_ptr<xml_tools::CompactTree> buildInputTree(const Report& report,
                                                       const ReportSource& source);

}  // namespace qz::Tavrin
