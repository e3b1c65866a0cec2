// Deleting a catalogue record that others use, on both backends: the
// database refuses it (a key that another table still holds), and the user
// is told so in Russian before the driver's own words.
#include <gtest/gtest.h>

#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/record_refusals.h"
#include "app/core/database/app_database_fixture.h"
#include "odbc/deletion_refusal.h"
#include "odbc/odbc_error.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {
namespace {

template <class Backend>
class RecordInUseTest : public AppDatabaseTest<Backend> {
protected:
    void SetUp() override {
        AppDatabaseTest<Backend>::SetUp();
        if (this->IsSkipped()) return;
        this->start();
    }

    CatalogueDatabase db() {
        return {this->app->getDataConnection(), this->app->getValueRegistry()};
    }

    // The error of a deletion that must fail.
    std::exception_ptr refusedDeletion(const meta::IXPClass& descriptor, std::int32_t key) {
        try {
            deleteCatalogueRecord(this->db(), descriptor, key);
        } catch (...) {
            return std::current_exception();
        }
        ADD_FAILURE() << "deleted";
        return nullptr;
    }
};

TYPED_TEST_SUITE(RecordInUseTest, Backends, BackendNames);

TYPED_TEST(RecordInUseTest, AMaterialOnStockIsRefusedWithAReadableTextThenTheDriversOwn) {
    auto tool = cutting::testing::machine(0.004);
    auto board = pvn::testing::material(L"ЛДСП Дуб");
    auto stock = sheetStockOf(board, tool);
    this->template save<cutting::ToolClass>(tool);
    this->template save<pvn::MaterialClass>(board);
    this->template save<pvn::SheetBalanceClass>(stock);
    // Held by nothing in the program, as on the materials page: only the
    // database refuses.
    const std::int32_t boardKey = board->getId();
    const std::int32_t stockKey = stock->getId();
    board.reset();
    stock.reset();

    const auto error =
        this->refusedDeletion(meta::SPClass<pvn::MaterialClass>::instance(), boardKey);
    ASSERT_TRUE(error);
    std::wstring driverText;
    try {
        std::rethrow_exception(error);
    } catch (const odbc::odbc_error& refused) {
        EXPECT_TRUE(refused.isIntegrityViolation()) << tools::toNarrow(refused.getDiagnostics());
        EXPECT_FALSE(refused.isConnectionLost());
        driverText = refused.getDriverText();
    }
    ASSERT_FALSE(driverText.empty());
    try {
        std::rethrow_exception(catalogue::explainedDeletionError(error));
    } catch (const std::runtime_error& shown) {
        EXPECT_EQ(tools::toWide(shown.what()),
                  tools::translate(odbc::recordInUseText) + L"\n\n" + driverText);
    }
    // Nothing was deleted, and the material goes once its stock has gone.
    EXPECT_EQ(this->rows(L"Material"), 1);
    deleteCatalogueRecord(this->db(), meta::SPClass<pvn::SheetBalanceClass>::instance(),
                                     stockKey);
    deleteCatalogueRecord(this->db(), meta::SPClass<pvn::MaterialClass>::instance(),
                                     boardKey);
    EXPECT_EQ(this->rows(L"Material"), 0);
}

// Held in memory (an open order reaches the board): refused in Russian
// before the database is asked, without the mapping's own words.
TYPED_TEST(RecordInUseTest, ARecordThisDesktopHoldsIsRefusedInRussianAndStays) {
    auto board = pvn::testing::material(L"ЛДСП Дуб");
    this->template save<pvn::MaterialClass>(board);
    const auto error = this->refusedDeletion(meta::SPClass<pvn::MaterialClass>::instance(), board->getId());
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(catalogue::explainedDeletionError(error));
    } catch (const record_held_here& shown) {
        EXPECT_EQ(tools::toWide(shown.what()), tools::translate(recordHeldHereText));
    }
    EXPECT_EQ(this->rows(L"Material"), 1);
}

TYPED_TEST(RecordInUseTest, OtherRefusalsAreShownAsTheyCame) {
    auto board = pvn::testing::material(L"ЛДСП Бук");
    this->template save<pvn::MaterialClass>(board);
    const std::int32_t boardKey = board->getId();
    board.reset();
    this->run(this->onSqlite() ? L"DROP TABLE Material" : L"DROP TABLE Material CASCADE");
    const auto error =
        this->refusedDeletion(meta::SPClass<pvn::MaterialClass>::instance(), boardKey);
    ASSERT_TRUE(error);
    EXPECT_EQ(catalogue::explainedDeletionError(error), error);
    const auto logicError = std::make_exception_ptr(std::logic_error("still in use"));
    EXPECT_EQ(catalogue::explainedDeletionError(logicError), logicError);
}

}  // namespace
}  // namespace qz::Tavrin::testing
