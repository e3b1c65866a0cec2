#pragma once
// How an import finds a material by its external code: through the
// application's look-up in the program, through a table in tests.
#include <functional>
#include <memory>
#include <string>

namespace qz::pvn {
class Material;
}

namespace qz::Tavrin {

// The first material carrying the code, or none; may raise a database error.
using MaterialLookup = std::function<std::shared_ptr<pvn::Material>(const std::wstring& code)>;

}  // namespace qz::Tavrin
