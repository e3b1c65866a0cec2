#pragma once
// The application shell over a fresh SQLite database, with its main frame
// shown, as the program has them after start-up; questions and boxes go to
// a recording sink.
#include <gtest/gtest.h>

#include <memory>

#include <wx/weakref.h>

#include "app/database/app_database_fixture.h"
#include "app/shell/application_shell.h"
#include "app/shell/main_frame.h"
#include "support/recording_message_sink.h"
#include "support/wx_test.h"

namespace qz::Tavrin::testing {

class ShellTest : public DatabaseTest<SqliteBackend> {
protected:
    void SetUp() override {
        pvn::testing::setUpModel();
        DatabaseTest<SqliteBackend>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        shell = std::make_unique<ApplicationShell>(folderText());
        shell->openDatabase();
        beforeFrame();
        frame = new TavrinMainFrame(*shell);
        frameRef = frame;
        shell->setMainFrame(frame);
        frame->Show();
        wx::testing::yieldFor(50);
    }

    void TearDown() override {
        if (frameRef) frameRef->Destroy();
        wx::testing::yieldFor(20);
        shell.reset();
        DatabaseTest<SqliteBackend>::TearDown();
    }

    // What a fixture puts into the shell before the frame reads it (the report list).
    virtual void beforeFrame() {}

    bool frameAlive() {
        wx::testing::yieldFor(20);  // a closed frame is deleted when the loop is idle
        return static_cast<bool>(frameRef);
    }

    int rows(const std::wstring& table) {
        const int count = countRows(*connection, table);
        connection->commit();
        return count;
    }

    wx::testing::RecordingMessageSink messages;
    std::unique_ptr<ApplicationShell> shell;
    TavrinMainFrame* frame = nullptr;
    wxWeakRef<TavrinMainFrame> frameRef;
};

}  // namespace qz::Tavrin::testing
