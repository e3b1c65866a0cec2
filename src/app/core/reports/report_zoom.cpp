/*
 * Turns zoom texts into numbers and back, and keeps one zoom per report in the settings, under a
 * section named by the report's label.
 */
#include "app/core/reports/report_zoom.h"

#include <boost/format.hpp>
#include <climits>

#include "domains/domain_errors.h"
#include "domains/integer_domain.h"
#include "tools/property_registry.h"

namespace qz::Tavrin {

std::optional<int> zoomOfText(const std::wstring& text) {
    if (text.empty()) return std::nullopt;
    std::wstring number = text;
    // One percent sign is dropped, so "150%" gives 150, while "150%%" keeps a sign and is left to
    // the domain's parser.
    if (number.back() == L'%') number.pop_back();
    try {
        return domains::IntegerDomain(L"", INT_MIN, INT_MAX).fromString(number);
    } catch (const domains::invalid_domain_value&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

bool isZoomInRange(int zoom) { return zoom >= minReportZoom && zoom <= maxReportZoom; }

std::wstring zoomLabel(int zoom) { return (boost::wformat(L"%1%%%") % zoom).str(); }

std::wstring pageLabel(int page) { return (boost::wformat(L"#%1%") % page).str(); }

int storedZoom(const std::wstring& reportLabel) {
    auto& settings = tools::PropertyRegistry::instance();
    // The section is state of the shared registry, so it is set before each access and stays
    // changed afterwards.
    settings.section = reportLabel;
    const int zoom = settings.getInt(L"zoom", defaultReportZoom);
    return isZoomInRange(zoom) ? zoom : defaultReportZoom;
}

// The zoom is stored unchecked; a stored 500 would be read back by storedZoom as 60.
void storeZoom(const std::wstring& reportLabel, int zoom) {
    auto& settings = tools::PropertyRegistry::instance();
    settings.section = reportLabel;
    settings.setInt(L"zoom", zoom);
}

}  // namespace qz::Tavrin
