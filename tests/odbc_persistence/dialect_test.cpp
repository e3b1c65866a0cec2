// Which statements lock the rows they read: those alone may wait for other
// desktops once per row, so a write limits them in all and no other.
#include <gtest/gtest.h>

#include <string>

#include "odbc_persistence/dialect.h"
#include "tools/text.h"

namespace qz::odbc_persistence::testing {
namespace {

TEST(DialectTest, TheStatementsThatLockTheRowsTheyReadAreToldApart) {
    struct Case {
        const wchar_t* text;
        bool locks;
    };
    const Case cases[] = {
        {L"SELECT id, quantity FROM SheetBalance WHERE id IN (?, ?) FOR UPDATE", true},
        {L"select id from Orders where id = ?\n  for\tupdate", true},
        {L"SELECT id FROM Stock FOR NO KEY UPDATE", true},
        {L"SELECT id FROM Stock FOR SHARE", true},
        {L"SELECT id FROM Stock FOR KEY SHARE", true},
        {L"SELECT id FROM Orders WHERE id IN (?, ?)", false},
        {L"UPDATE SheetBalance SET quantity = ? WHERE id = ?", false},
        {L"DELETE FROM PatternNode WHERE id IN (?, ?, ?)", false},
        {L"INSERT INTO Orders (id, label) VALUES (?, ?)", false},
        // A column or table whose name merely holds the words.
        {L"SELECT forUpdate FROM UpdateLog", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialect::locksRowsItReads(c.text), c.locks) << tools::toNarrow(c.text);
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
