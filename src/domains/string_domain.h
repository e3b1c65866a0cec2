#pragma once
#include <cstdint>
#include <string>

namespace qz::domains {

// Texts whose length in characters lies within [minLength, maxLength].
struct StringDomain {
    std::uint32_t minLength = 0;
    std::uint32_t maxLength = 0;

    // The text itself; under_bound_value or over_bound_value when its length is out of bounds.
    std::wstring fromString(const std::wstring& text) const;
};

}  // namespace qz::domains
