#pragma once
#include <stdexcept>
#include <string>

namespace qz::domains {

// A text that does not parse as a value of the domain.
class invalid_domain_value : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class under_bound_value : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class over_bound_value : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

}  // namespace qz::domains
