#pragma once
#include <stdexcept>

namespace qz::persistence {

// A stream or document that does not have the form its reader expects.
class invalid_serialization_format : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qz::persistence
