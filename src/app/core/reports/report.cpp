/*
 * Registers the stored fields of a report, each under the name it is read by, and tells landscape
 * from any other orientation. The members owner and unused are not registered, so ReportList::load
 * has to set owner itself.
 */
#include "app/core/reports/report.h"

#include "tools/text.h"

namespace qz::Tavrin {

bool Report::isLandscape() const { return tools::toUpper(orientation) == L"LANDSCAPE"; }

void ReportClass::build() {
    addField<meta::StringClass>(L"label", &Report::label);
    addField<meta::StringClass>(L"inputTag", &Report::inputTag);
    addField<meta::StringClass>(L"stylesheet", &Report::stylesheet);
    addField<meta::StringClass>(L"orientation", &Report::orientation);
    addField<meta::DoubleClass>(L"leftMargin", &Report::leftMargin);
    addField<meta::DoubleClass>(L"rightMargin", &Report::rightMargin);
    addField<meta::DoubleClass>(L"topMargin", &Report::topMargin);
    addField<meta::DoubleClass>(L"bottomMargin", &Report::bottomMargin);
}

}  // namespace qz::Tavrin
