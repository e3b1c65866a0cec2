// A catalogue write that the database refuses, on both backends: the error
// is shown once, nothing of the record is stored, and no transaction stays
// open on the program's connection, so another desktop can change the same
// table at once.
#include <gtest/gtest.h>

#include "app/core/catalogues/catalogue_commands.h"
#include "app/ui/catalogues/catalogue_fixture.h"
#include "app/ui/catalogues/tool_edit_dialog.h"
#include "app/ui/catalogues/tools_panel.h"
#include "odbc/odbc_error.h"
#include "tools/text.h"

namespace qz::Tavrin::testing {
namespace {

namespace cat = catalogue;

template <class Backend>
class CatalogueWriteFailureTest : public CatalogueTest<Backend> {
protected:
    // Whether another desktop's connection alters the table at once: it
    // waits for no transaction that touched the table (PostgreSQL gives up
    // after two seconds, SQLite after its busy timeout).
    ::testing::AssertionResult anotherDesktopAlters(const std::wstring& table) {
        try {
            auto other = this->openConnection(true);
            if constexpr (!std::is_same_v<Backend, SqliteBackend>)
                this->run(*other, L"SET lock_timeout = '2s'");
            this->run(*other, L"ALTER TABLE " + table + L" ADD lockProbe INTEGER");
            this->run(*other, L"ALTER TABLE " + table + L" DROP COLUMN lockProbe");
            return ::testing::AssertionSuccess();
        } catch (const odbc::odbc_error& error) {
            return ::testing::AssertionFailure() << tools::toNarrow(error.getDiagnostics());
        }
    }
};

TYPED_TEST_SUITE(CatalogueWriteFailureTest, Backends, BackendNames);

TYPED_TEST(CatalogueWriteFailureTest, ARefusedSaveIsShownOnceAndLeavesNoTransactionOpen) {
    auto* panel = this->template open<ToolsPanel>();
    // A new machine's cut schemes have nowhere to go.
    const bool sqlite = std::is_same_v<TypeParam, SqliteBackend>;
    this->run(sqlite ? L"DROP TABLE CutOperationScheme" : L"DROP TABLE CutOperationScheme CASCADE");
    whenModal<ToolEditDialog>([](ToolEditDialog& dialog) { dialog.EndModal(wxID_OK); });
    this->command(panel, cat::addRecord);
    EXPECT_EQ(this->errors().size(), 1u);
    EXPECT_EQ(this->rows(L"Tool"), 0);
    EXPECT_EQ(panel->getRowSource().GetNumberRows(), 0);
    EXPECT_TRUE(this->anotherDesktopAlters(L"Tool"));
}

}  // namespace
}  // namespace qz::Tavrin::testing
