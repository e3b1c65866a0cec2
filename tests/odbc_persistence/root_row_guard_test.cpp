// A save told the root's row as the caller last read or wrote it: the row a
// load reads is the row a save of the untouched graph finds, so such a save
// goes through and writes nothing; a row another connection changed since
// refuses the save before anything is written. The root's change count makes
// a save of anything it owns change its row; the guard tells a changed, a
// deleted and this connection's own unconfirmed row apart, and refuses a
// row stored under the key of a root that knows none as a taken key.
#include <optional>

#include "model_database.h"
#include "odbc/transaction.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/output_serializer.h"
#include "odbc_persistence/root_row_guard.h"

namespace qz::odbc_persistence::testing {
namespace {

template <class Backend>
class RootRowGuardTest : public ModelDatabaseTest<Backend> {
protected:
    // The order of key read afresh, past the live objects, with its root row as read.
    std::shared_ptr<Order> loadWithRow(std::int32_t key, std::optional<RowSnapshot>& row) {
        InputODBCSerializer serializer(*this->connection, std::make_shared<persistence::WeakControlledValueRegistry>(),
                                       nullptr);
        std::shared_ptr<Order> order;
        loadValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, key, &order);
        this->connection->commit();
        row = serializer.getRootRow();
        return order;
    }

    // A save in a transaction of its own, guarded by known; the row it wrote.
    RowSnapshot guardedSave(std::shared_ptr<Order> order, const RowSnapshot& known) {
        odbc::Transaction transaction(*this->connection);
        OutputODBCSerializer serializer(*this->connection, this->live, nullptr);
        serializer.expectRootRow(known);
        saveValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, &order);
        transaction.commit();
        return *serializer.getRootRow();
    }

    // The same save, rolled back: a write whose commit never happened.
    RowSnapshot rolledBackSave(std::shared_ptr<Order> order, const RowSnapshot& known) {
        odbc::Transaction transaction(*this->connection);
        OutputODBCSerializer serializer(*this->connection, std::make_shared<persistence::WeakControlledValueRegistry>(),
                                        nullptr);
        serializer.expectRootRow(known);
        saveValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, &order);
        transaction.rollback();
        return *serializer.getRootRow();
    }

    std::wstring stored(const wchar_t* column, std::int32_t key) {
        const std::wstring query = L"SELECT " + std::wstring(column) + L" FROM Orders WHERE id = ";
        return this->column(query + std::to_wstring(key))[0];
    }
};
TYPED_TEST_SUITE(RootRowGuardTest, Backends, BackendNames);

TYPED_TEST(RootRowGuardTest, UntouchedCopySavesWithoutWriting) {
    const FullOrder saved = this->savedOrder();
    const std::int32_t key = saved.order->getId();
    std::optional<RowSnapshot> read;
    auto order = this->loadWithRow(key, read);
    ASSERT_TRUE(read);

    const LogWatch log;
    const RowSnapshot written = this->guardedSave(order, *read);
    EXPECT_TRUE(written == *read);
    for (const wchar_t* kind : {L"INSERT", L"UPDATE", L"DELETE"})
        EXPECT_TRUE(statementsStartingWith(log, kind).empty()) << tools::toNarrow(kind);

    // The row written stands for the next save.
    order->customer = L"Сидоров";
    const RowSnapshot changed = this->guardedSave(order, written);
    EXPECT_FALSE(changed == written);
    EXPECT_NO_THROW(this->guardedSave(order, changed));
    EXPECT_EQ(this->stored(L"customer", key), L"Сидоров");
}

TYPED_TEST(RootRowGuardTest, RowChangedByAnotherConnectionRefusesTheSave) {
    struct Case {
        const char* what;
        const wchar_t* change;  // on the other connection, %key% the order's key
    };
    const Case cases[] = {
        {"another customer", L"UPDATE Orders SET customer = 'Б' WHERE id = "},
        {"another state", L"UPDATE Orders SET state = state + 1 WHERE id = "},
        {"another label", L"UPDATE Orders SET label = 'Б' WHERE id = "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FullOrder saved = this->savedOrder();
        const std::int32_t key = saved.order->getId();
        std::optional<RowSnapshot> read;
        auto order = this->loadWithRow(key, read);
        ASSERT_TRUE(read);
        const std::wstring label = this->stored(L"label", key);
        auto other = this->openConnection(true);
        DatabaseTest<TypeParam>::run(*other, c.change + std::to_wstring(key));

        order->customer = L"А";
        order->parts.front().setQuantity(order->parts.front().getQuantity() + 1);
        const LogWatch log;
        EXPECT_THROW(this->guardedSave(order, *read), row_changed_error);
        for (const wchar_t* kind : {L"INSERT", L"UPDATE", L"DELETE"})
            EXPECT_TRUE(statementsStartingWith(log, kind).empty()) << tools::toNarrow(kind);
        EXPECT_NE(this->stored(L"customer", key), L"А");
    }
}

TYPED_TEST(RootRowGuardTest, ASaveOfWhatTheRootOwnsRaisesItsChangeCount) {
    const FullOrder saved = this->savedOrder();
    const std::int32_t key = saved.order->getId();
    std::optional<RowSnapshot> read;
    auto order = this->loadWithRow(key, read);
    ASSERT_TRUE(read);
    const std::wstring count = this->stored(changeCountColumn, key);

    // Another connection's copy saves a part's quantity alone.
    std::optional<RowSnapshot> otherRead;
    auto other = this->loadWithRow(key, otherRead);
    other->parts.front().setQuantity(other->parts.front().getQuantity() + 5);
    const RowSnapshot written = this->guardedSave(other, *otherRead);
    EXPECT_FALSE(written == *otherRead);
    EXPECT_NE(this->stored(changeCountColumn, key), count);

    // This copy, which read the order before, is refused.
    order->customer = L"А";
    EXPECT_THROW(this->guardedSave(order, *read), row_changed_error);
    EXPECT_NE(this->stored(L"customer", key), L"А");
}

TYPED_TEST(RootRowGuardTest, TheGuardTellsAChangedADeletedAnUnconfirmedAndATakenRow) {
    const FullOrder saved = this->savedOrder();
    const std::int32_t key = saved.order->getId();
    std::optional<RowSnapshot> before;
    auto order = this->loadWithRow(key, before);
    // Another copy's write of the same change, whose commit never happened.
    std::optional<RowSnapshot> lostRead;
    auto lostCopy = this->loadWithRow(key, lostRead);
    lostCopy->customer = L"Б";
    const RowSnapshot lost = this->rolledBackSave(lostCopy, *lostRead);
    order->customer = L"Б";
    // A write this connection made, whose commit's answer it may have lost.
    const RowSnapshot mine = this->guardedSave(order, *before);
    std::optional<RowSnapshot> storedNow;
    this->loadWithRow(key, storedNow);
    ASSERT_TRUE(storedNow == mine);

    enum Outcome { passes, changed, deleted, taken, noRow };
    struct Case {
        const char* what;
        KnownRootRow known;
        bool rowGone;
        Outcome outcome;
    };
    // What the copy knows, by the stored row: the row it knows, another, none.
    const Case cases[] = {
        {"read or written: that row", {mine, std::nullopt}, false, passes},
        {"read or written: another row", {*before, std::nullopt}, false, changed},
        {"read or written: no row", {mine, std::nullopt}, true, deleted},
        {"only an unconfirmed write: that row", {std::nullopt, mine}, false, passes},
        {"only an unconfirmed write: another copy's equal write", {std::nullopt, lost}, false, changed},
        {"only an unconfirmed write: no row", {std::nullopt, mine}, true, noRow},
        {"nothing, a new record: a stored row under its key", {}, false, taken},
        {"nothing, a new record: no row", {}, true, noRow},
        {"an older row and an unconfirmed write: that write", {*before, mine}, false, passes},
        {"an older row and an unconfirmed write never stored: another copy's equal write", {*before, lost}, false,
         changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        odbc::Transaction transaction(*this->connection);
        // A key without a row stands for a row deleted since.
        const std::int32_t asked = c.rowGone ? key + 1000000 : key;
        RootRowGuard guard(*this->connection, pvn::OrderClass::instance());
        switch (c.outcome) {
            case passes: {
                const auto row = guard.check(asked, c.known);
                ASSERT_TRUE(row);
                EXPECT_TRUE(*row == mine);
                break;
            }
            case changed: EXPECT_THROW(guard.check(asked, c.known), row_changed_error); break;
            case deleted: EXPECT_THROW(guard.check(asked, c.known), row_deleted_error); break;
            case taken: EXPECT_THROW(guard.check(asked, c.known), key_taken_error); break;
            case noRow: EXPECT_FALSE(guard.check(asked, c.known)); break;
        }
        transaction.rollback();
    }
}

}  // namespace
}  // namespace qz::odbc_persistence::testing
