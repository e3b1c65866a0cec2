// The pattern of a PATTERNVIEW tag read from the database on each backend:
// in a transaction that ends whether the read succeeds or fails, and checked
// as every loaded pattern is before a picture follows its links.
#include <gtest/gtest.h>

#include <memory>

#include "app/core/database/app_database_fixture.h"
#include "app/core/reports/report_fixtures.h"
#include "app/ui/reports/report_tags.h"
#include "app/ui/shell/application_shell.h"
#include "cutting/cutting_classes.h"
#include "support/recording_message_sink.h"

namespace qz::Tavrin::testing {
namespace {

template <class Backend>
class ReportPatternReadTest : public AppDatabaseTest<Backend> {
protected:
    void SetUp() override {
        AppDatabaseTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        shell = std::make_unique<ApplicationShell>(this->folderText());
        shell->openDatabase();
        // The tags read from the data of the report page that is shown.
        source = std::make_unique<ReportPatternSource>(shell->data());
    }

    void TearDown() override {
        source.reset();
        shell.reset();
        AppDatabaseTest<Backend>::TearDown();
    }

    // The cabinet order saved with its catalogue, then gone from memory, so
    // that the page reads its first cut map from the rows. That map's key.
    std::int32_t storedPattern() {
        const CabinetOrder cabinet;
        saveRecord<cutting::ToolClass>(shell->data(), cabinet.tool);
        for (const auto& material : {cabinet.beech, cabinet.wenge, cabinet.edge2, cabinet.edge04})
            saveRecord<pvn::MaterialClass>(shell->data(), material);
        saveRecord<cutting::SheetSchemeClass>(shell->data(), cabinet.sheet);
        shell->data().setCurrentOrder(cabinet.order);
        EXPECT_TRUE(shell->saveOrder());
        shell->data().setCurrentOrder(pvn::testing::order());
        return cabinet.beechTask()->patterns[0].pattern->getId();
    }

    wx::testing::RecordingMessageSink messages;
    std::unique_ptr<ApplicationShell> shell;
    std::unique_ptr<ReportPatternSource> source;
};

TYPED_TEST_SUITE(ReportPatternReadTest, Backends, BackendNames);

TYPED_TEST(ReportPatternReadTest, AStoredPatternIsReadAndTheReadEnds) {
    const std::int32_t key = this->storedPattern();
    const auto pattern = loadReportPattern(key);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->getId(), key);
    ASSERT_TRUE(pattern->rootNode);
    EXPECT_FALSE(pattern->rootNode->isLeaf());
    EXPECT_TRUE(this->anotherDesktopAlters(L"PatternNode"));

    EXPECT_EQ(loadReportPattern(key + 1000), nullptr);  // no such pattern
    EXPECT_TRUE(this->anotherDesktopAlters(L"Pattern"));
    EXPECT_TRUE(this->messages.messages.empty());
}

TYPED_TEST(ReportPatternReadTest, APatternThatCannotBeReadOrFailsTheCheckIsNone) {
    struct Case {
        const char* name;
        const wchar_t* spoil;
        const wchar_t* table;  // what another desktop alters afterwards
    };
    const Case cases[] = {
        {"cut level out of range", L"UPDATE PatternNode SET cutLevel = 2147483647", L"PatternNode"},
        {"node table gone", L"ALTER TABLE PatternNode RENAME TO PatternNodeGone", L"Pattern"},
    };
    const std::int32_t key = this->storedPattern();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        this->run(test.spoil);
        EXPECT_EQ(loadReportPattern(key), nullptr);
        EXPECT_TRUE(this->anotherDesktopAlters(test.table));
    }
    EXPECT_TRUE(this->messages.messages.empty());
}

}  // namespace
}  // namespace qz::Tavrin::testing
