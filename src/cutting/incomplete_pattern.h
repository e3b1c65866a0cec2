#pragma once
// A pattern read from a file or a database can leave empty a pointer that
// the model needs (a sheet, a trim, a node's cut or child): the measures
// that meet one throw incomplete_pattern rather than follow it.
#include <memory>
#include <stdexcept>

namespace qz::cutting {

class incomplete_pattern : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws incomplete_pattern naming what is missing ("лист", "обрезка", ...).
[[noreturn]] void throwIncompletePattern(const wchar_t* what);

// The object behind pointer, which a stored pattern may have left empty.
template <class T>
T& required(const std::shared_ptr<T>& pointer, const wchar_t* what) {
    if (!pointer) throwIncompletePattern(what);
    return *pointer;
}

}  // namespace qz::cutting
