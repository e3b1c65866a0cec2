// A data source that leads nowhere ends start-up with "Фатальная ошибка".
#include <gtest/gtest.h>

#include "app/shell/application_shell.h"
#include "app/shell/tavrin_application.h"
#include "support/odbc_backend.h"
#include "support/recording_message_sink.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin {
namespace {

// Hands openDatabaseOrReport one unusable start-up folder per table row and expects false and a
// single titled message with some text. Each row gets its own temporary folder, message sink and
// shell, so no message or file carries over to the next.
struct FatalCase {
    const char* name;
    std::vector<std::string> dsn;  // empty: no data source file
};

TEST(ShellFatalTest, AnUnusableDatabaseIsFatal) {
    const FatalCase cases[] = {
        {"no data source file", {}},
        {"unknown driver", {"Driver=NoSuchDriver", "Database=x.db"}},
        {"database in a missing folder",
         {"Driver=SQLite3", "Database=/nonexistent/folder/Tavrin.db", "FKSupport=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qz::testing::TempFolder folder;
        // The first row's empty list writes nothing, which leaves the folder without a data source
        // file.
        if (!c.dsn.empty()) odbc::testing::writeDsnFile(folder.path(), c.dsn);
        wx::testing::RecordingMessageSink messages;
        ApplicationShell shell(qz::testing::TempFolder::wide(folder.path()) + L"/");
        EXPECT_FALSE(openDatabaseOrReport(shell));
        // Asserted, since the next two checks index the first message.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, L"Фатальная ошибка");
        EXPECT_FALSE(messages.messages[0].text.empty());
    }
}

}  // namespace
}  // namespace qz::Tavrin
