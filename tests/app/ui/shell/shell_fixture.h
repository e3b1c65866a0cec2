#pragma once
// The application shell over a fresh database of a backend, with its main
// frame shown, as the program has them after start-up; questions and boxes
// go to a recording sink. The shell is the frame's context; the fixture
// hands the frame the page makers a test supplies.
#include <gtest/gtest.h>

#include <memory>

#include <wx/weakref.h>

#include "app/core/database/app_database_fixture.h"
#include "app/core/shell/command_rules.h"
#include "app/ui/shell/application_shell.h"
#include "app/ui/shell/main_frame.h"
#include "app/ui/shell/page_makers.h"
#include "cutting/fixtures.h"
#include "pvn/pvn_classes.h"
#include "support/recording_message_sink.h"
#include "support/wx_test.h"

namespace qz::Tavrin::testing {

template <class Backend>
class BasicShellTest : public AppDatabaseTest<Backend> {
protected:
    void SetUp() override {
        AppDatabaseTest<Backend>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        shell = std::make_unique<ApplicationShell>(this->folderText());
        shell->openDatabase();
        beforeFrame();
        PageMakers pages;
        addPages(pages);
        frame = new TavrinMainFrame(*shell, std::move(pages));
        frameRef = frame;
        shell->setMainFrame(frame);
        frame->Show();
        wx::testing::yieldFor(50);
    }

    void TearDown() override {
        if (frameRef) frameRef->Destroy();
        wx::testing::yieldFor(20);
        shell.reset();
        AppDatabaseTest<Backend>::TearDown();
    }

    // What a fixture puts into the shell before the frame reads it (the report list).
    virtual void beforeFrame() {}
    // The pages the frame is given; none by default (empty pages).
    virtual void addPages(PageMakers&) {}

    // A cutting machine, a board and a stock row of that many sheets of a
    // 2 × 1.5 format, stored as the catalogue pages store them.
    struct StockedBoard {
        std::shared_ptr<cutting::SheetScheme> format;
        std::shared_ptr<pvn::Material> board;
        std::shared_ptr<pvn::SheetBalance> stock;
    };
    StockedBoard storeStockedBoard(std::int32_t sheets) {
        auto tool = cutting::testing::machine(0.004);
        StockedBoard stocked{cutting::testing::format(tool, 2.0, 1.5),
                             pvn::testing::material(L"ЛДСП Бук"), std::make_shared<pvn::SheetBalance>()};
        stocked.stock->material = stocked.board;
        stocked.stock->sheetBatch = std::make_shared<cutting::SheetBatchScheme>(stocked.format, sheets);
        saveRecord<cutting::ToolClass>(shell->data(), tool);
        saveRecord<pvn::MaterialClass>(shell->data(), stocked.board);
        saveRecord<pvn::SheetBalanceClass>(shell->data(), stocked.stock);
        return stocked;
    }

    bool frameAlive() {
        wx::testing::yieldFor(20);  // a closed frame is deleted when the loop is idle
        return static_cast<bool>(frameRef);
    }

    wx::testing::RecordingMessageSink messages;
    std::unique_ptr<ApplicationShell> shell;
    TavrinMainFrame* frame = nullptr;
    wxWeakRef<TavrinMainFrame> frameRef;
};

using ShellTest = BasicShellTest<SqliteBackend>;

}  // namespace qz::Tavrin::testing
