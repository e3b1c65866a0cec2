#pragma once
// What the program does with its command line: a task file of the previous
// version ("*.tv", any case) named first is imported into the new order.
#include <optional>
#include <string>
#include <vector>

namespace qz::Tavrin {

// The file to import from the arguments after the program's own path, or
// nothing. Only the first argument counts; it must name a file (a folder or
// a name part) whose extension is "tv" without regard to case.
std::optional<std::wstring> previousVersionTaskFile(const std::vector<std::wstring>& arguments);

}  // namespace qz::Tavrin
