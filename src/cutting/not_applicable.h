#pragma once
#include <stdexcept>

namespace qz::cutting {

// A cut or a trim that does not fit its sheet.
class not_applicable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qz::cutting
