#pragma once
// The report page's zoom apart from its window: what a typed zoom text
// asks for, the labels the toolbar shows and the zoom kept per report.
#include <optional>
#include <string>

namespace qz::Tavrin {

constexpr int defaultReportZoom = 60;
constexpr int minReportZoom = 10;
constexpr int maxReportZoom = 200;

// The whole number of a zoom text, with one trailing "%" allowed; none for
// an empty text or one that is no whole number. The value is not bounded.
std::optional<int> zoomOfText(const std::wstring& text);
bool isZoomInRange(int zoom);

// "150%" and "#2".
std::wstring zoomLabel(int zoom);
std::wstring pageLabel(int page);

// The setting "zoom" in the report's section (its label); the default when
// it is absent, and also when it lies outside 10 to 200, which only a hand
// edit of the settings file can make.
int storedZoom(const std::wstring& reportLabel);
void storeZoom(const std::wstring& reportLabel, int zoom);

}  // namespace qz::Tavrin
