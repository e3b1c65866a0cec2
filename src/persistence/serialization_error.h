#pragma once
#include <stdexcept>

namespace qz::persistence {

// A stream or document that does not have the form its reader expects.
class invalid_serialization_format : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An object graph that its reader accepted but that breaks what its model
// takes for granted: an empty link where an object is needed, a cut tree
// that is no tree, a total beyond the range of the field that keeps it.
class invalid_object_graph : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qz::persistence
