// A data source that leads nowhere ends start-up with "Фатальная ошибка".
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ui/shell/application_shell.h"
#include "app/ui/shell/tavrin_application.h"
#include "support/odbc_backend.h"
#include "support/recording_message_sink.h"
#include "tools/text.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin {
namespace {

// Drives start-up against data sources that cannot be opened. Each case gets its own temporary
// folder, a data source file written there if the case has lines for one, and a shell built over
// that folder. openDatabaseOrReport must then return false and leave exactly one box in the
// recording sink, whose text begins with the source named by the case.
struct FatalCase {
    const char* name;
    std::vector<std::string> dsn;  // empty: no data source file
    std::wstring source;           // what the box names as the data source
};

// An unset variable reads as an empty string, since building std::string from a null pointer is
// undefined.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(ShellFatalTest, AnUnusableDatabaseIsFatal) {
    std::vector<FatalCase> cases = {
        {"no data source file", {}, L"Файл источника данных не найден: "},
        {"unknown driver", {"Driver=NoSuchDriver", "Database=x.db"}, L"База данных: x.db"},
        {"database in a missing folder",
         {"Driver=SQLite3", "Database=/nonexistent/folder/Tavrin.db", "FKSupport=1"},
         L"База данных: /nonexistent/folder/Tavrin.db"},
    };
    // Added at run time because the address comes from the environment; the same host and port go
    // into the file and into the expected text. QZ_SKIP_POSTGRESQL=1 leaves the case out.
    if (environment("QZ_SKIP_POSTGRESQL") != "1") {
        const std::string host = environment("QZ_PG_HOST");
        const std::string port = environment("QZ_PG_PORT");
        cases.push_back({"server without that database",
                         {"Driver=PostgreSQL Unicode", "Servername=" + host, "Port=" + port,
                          "Database=qz_no_such_database", "Username=" + environment("QZ_PG_USER")},
                         L"Сервер: " + tools::toWide(host) + L":" + tools::toWide(port) +
                             L", база данных: qz_no_such_database"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qz::testing::TempFolder folder;
        if (!c.dsn.empty()) odbc::testing::writeDsnFile(folder.path(), c.dsn);
        // Must exist before the database is opened, so that the box is recorded.
        wx::testing::RecordingMessageSink messages;
        ApplicationShell shell(qz::testing::TempFolder::wide(folder.path()) + L"/");
        EXPECT_FALSE(openDatabaseOrReport(shell));
        // Stops the test here on a wrong count, because the first element is read next.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, L"Фатальная ошибка");
        // The data source first, then the driver's own words.
        const std::wstring& text = messages.messages[0].text;
        // rfind with position 0 can match just at the start, so a result of 0 means the text
        // begins with the source.
        EXPECT_EQ(text.rfind(c.source, 0), 0u) << tools::toNarrow(text);
        EXPECT_GT(text.size(), text.find(L"\n\n") + 2) << tools::toNarrow(text);
    }
}

}  // namespace
}  // namespace qz::Tavrin
