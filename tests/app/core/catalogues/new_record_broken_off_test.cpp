// A new catalogue record saved on a shared server whose connection breaks at
// any message of the save (its key drawn, its parameters prepared, its rows
// written, its commit): the save is either stored and reported done, or
// taken for a lost connection whatever words the driver used, so that the
// record is kept as typed and, once the connections are opened anew, stored
// once. The program's connections go through a relay that breaks them at
// the n-th message the desktop sends, before the server gets it or before
// its answer comes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/core/catalogues/catalogue_controller.h"
#include "app/core/catalogues/catalogue_descriptions.h"
#include "app/core/catalogues/catalogue_store.h"
#include "app/core/catalogues/recording_page_view.h"
#include "app/core/database/app_database_fixture.h"
#include "odbc/odbc_error.h"
#include "pvn/pvn_classes.h"
#include "support/server_relay.h"

namespace qz::Tavrin::testing {
namespace {

using Cut = ServerRelay::Cut;
using pvn::SheetBalance;

class NewRecordBrokenOffTest : public AppDatabaseTest<PostgresBackend> {
protected:
    // A machine and a board stored; then a desktop whose connections go
    // through the relay.
    void SetUp() override {
        AppDatabaseTest<PostgresBackend>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        start();
        tool = cutting::testing::machine(0.004);
        board = pvn::testing::material(L"ЛДСП Бук");
        save<cutting::ToolClass>(tool);
        save<pvn::MaterialClass>(board);
        relay = std::make_unique<ServerRelay>(std::getenv("QZ_PG_HOST"), std::atoi(std::getenv("QZ_PG_PORT")));
        desktop = desktopThrough(relay->folder());
    }

    void TearDown() override {
        desktop.reset();
        relay.reset();
        odbc::clearConnectionLost();
        AppDatabaseTest<PostgresBackend>::TearDown();
    }

    int storedWithCode(const std::wstring& code) {
        return std::stoi(column(L"SELECT COUNT(*) FROM SheetScheme WHERE label = '" + code + L"'")[0]);
    }

    std::shared_ptr<cutting::Tool> tool;
    std::shared_ptr<pvn::Material> board;
    std::unique_ptr<ServerRelay> relay;
    std::unique_ptr<ApplicationData> desktop;
};

// «Листы», Add: a new stock record typed and OK pressed, the connection
// broken at each message of its save in turn, until a save runs through.
TEST_F(NewRecordBrokenOffTest, ANewRecordsSaveBrokenOffAtAnyMessageIsKeptAndStoredOnce) {
    int round = 0;
    for (const Cut where : {Cut::beforeServer, Cut::beforeAnswer}) {
        for (long message = 1;; ++message) {
            const std::string place =
                (where == Cut::beforeServer ? "before the server, message " : "before the answer, message ") +
                std::to_string(message);
            SCOPED_TRACE(place);
            ASSERT_LT(message, 200) << "the save never ran through";
            const std::wstring code = L"N" + std::to_wstring(++round);
            // The desktop's records read as a page made anew reads them.
            StoredRecords<pvn::SheetBalanceClass> records(
                {desktop->getDataConnection(), desktop->getValueRegistry()});
            const auto description = catalogue::sheetStockCatalogue(
                [&](const std::shared_ptr<SheetBalance>& record, const catalogue::OkStep& onOk) {
                    record->material = board;
                    auto& format = *record->sheetBatch->sheetScheme;
                    format.label = code;
                    format.setWidth(2.07);
                    format.setHeight(1.83);
                    format.cutPolicy->tool = tool;
                    record->sheetBatch->quantity = 12;
                    return onOk();
                });
            RecordingPageView view;
            catalogue::CatalogueController controller(description, records, view);
            relay->cutAt(message, where);
            controller.command(catalogue::addRecord);
            const bool broken = relay->hasCut();
            relay->cutAt(0, where);

            EXPECT_TRUE(view.boxes.empty()) << "shown instead of kept: " << tools::toNarrow(view.boxes[0]);
            const int storedBefore = storedWithCode(code);
            EXPECT_LE(storedBefore, 1);
            if (!view.kept.empty()) {
                EXPECT_TRUE(broken);
                ASSERT_NO_THROW(desktop->reopenConnections());
                for (const auto& save : view.kept) ASSERT_NO_THROW(save());
                EXPECT_EQ(storedWithCode(code), 1) << "kept save not stored once";
                continue;
            }
            EXPECT_EQ(storedBefore, 1) << "reported done, not stored";
            if (broken || desktop->isConnectionLost()) {
                ASSERT_NO_THROW(desktop->reopenConnections());
                continue;
            }
            break;
        }
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
