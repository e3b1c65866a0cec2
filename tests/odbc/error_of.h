#pragma once
// The database error a piece of work raises, for the tests that look at it.
#include <functional>
#include <optional>

#include "odbc/odbc_error.h"

namespace qz::odbc::testing {

// The error that work raises; none when it succeeds.
inline std::optional<odbc_error> errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const odbc_error& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace qz::odbc::testing
