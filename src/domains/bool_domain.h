#pragma once
#include <string>

namespace qz::domains {

// Exactly "true" and "false".
struct BoolDomain {
    bool fromString(const std::wstring& text) const;
    std::wstring toString(bool value) const;
};

}  // namespace qz::domains
