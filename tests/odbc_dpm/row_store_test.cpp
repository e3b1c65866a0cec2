/*
 * Feeds fetchRows scripted fetch results and checks how many rows reach the keep callback and
 * whether an odbc_error gets out. A table of scripts covers failures of the fetch itself, and a
 * separate test lets the callback throw. One failure costs one row, while two in a row end the
 * loop with the error.
 */
#include "odbc_dpm/row_store.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "odbc/handle.h"
#include "odbc/odbc_error.h"

namespace qz::odbc_dpm {
namespace {

odbc::odbc_error fetchFailure() { return odbc::odbc_error(odbc::Handle::null(), "fetch failed"); }

// A driver stand-in: each step either gives a row ('r'), fails ('x') or
// reports the end ('.'); past its script it fails for ever, like a statement
// that died and never moves on.
struct ScriptedFetch {
    std::string script;
    std::size_t position = 0;
    int calls = 0;

    bool operator()() {
        ++calls;
        // The position stays at the end once the script is used up, but calls goes on counting.
        const char step = position < script.size() ? script[position++] : 'x';
        if (step == 'x') throw fetchFailure();
        return step == 'r';
    }
};

struct FetchCase {
    const char* name;
    std::string script;
    int keptRows;
    bool raises;
};

void PrintTo(const FetchCase& c, std::ostream* out) { *out << c.name; }

class FetchRowsTest : public ::testing::TestWithParam<FetchCase> {};

TEST_P(FetchRowsTest, DropsFailingRowsAndStopsAtARepeatedFailure) {
    ScriptedFetch fetch{GetParam().script};
    int kept = 0;
    bool raised = false;
    try {
        // std::ref keeps the counting on this object, even where the callable is passed by value.
        fetchRows(std::ref(fetch), [&] { ++kept; });
    } catch (const odbc::odbc_error&) {
        raised = true;
    }
    EXPECT_EQ(kept, GetParam().keptRows);
    EXPECT_EQ(raised, GetParam().raises);
    // A loop that retried for ever would hang, so the calls are bounded: "rr" allows 4, two rows
    // and then the two failures that stop it.
    EXPECT_LE(fetch.calls, static_cast<int>(GetParam().script.size()) + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FetchRowsTest,
    ::testing::Values(FetchCase{"AllRows", "rrr.", 3, false},
                      FetchCase{"NoRows", ".", 0, false},
                      FetchCase{"OneBadRowDropped", "rxr.", 2, false},
                      FetchCase{"BadRowsApartDropped", "xrxr.", 2, false},
                      FetchCase{"DeadStatementStops", "rr", 2, true},
                      FetchCase{"TwoFailuresInARowStop", "rxxrr.", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Row 2 throws before it is stored, and the fetch carries on to row 3, so 1 and 3 are left.
TEST(FetchRowsKeepTest, AFailureWhileKeepingARowDropsThatRow) {
    ScriptedFetch fetch{"rrr."};
    std::vector<int> kept;
    int row = 0;
    fetchRows(std::ref(fetch), [&] {
        if (++row == 2) throw fetchFailure();
        kept.push_back(row);
    });
    EXPECT_EQ(kept, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace qz::odbc_dpm
