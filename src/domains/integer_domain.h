/*
 * Pairs a name with an inclusive integer range that fromString enforces and toString does not.
 */
#pragma once
#include <cstdint>
#include <string>

namespace qz::domains {

// 32-bit integers within [min, max].
struct IntegerDomain {
    // Asserts max >= min; equal bounds leave one valid value.
    IntegerDomain(const std::wstring& name, std::int32_t min, std::int32_t max);

    std::int32_t fromString(const std::wstring& text) const;
    std::wstring toString(std::int32_t value) const;

    std::wstring name;
    std::int32_t min;
    std::int32_t max;
};

}  // namespace qz::domains
