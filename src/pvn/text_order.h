#pragma once
// Name order of the production model: 16-bit character codes, a proper
// prefix first, as the stored data and the reports of other systems sort.
#include <string>

namespace qz::pvn {

// True when a comes before b by UTF-16 code units.
bool lessByCodeUnits(const std::wstring& a, const std::wstring& b);

}  // namespace qz::pvn
