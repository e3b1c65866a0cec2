// Reading a whole file that a user named: a regular file up to a limit,
// nothing else, and never waiting on a pipe that nobody writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "xml_tools/dom_parser.h"
#include "xml_tools/file_bytes.h"
#include "xml_tools/temp_folder.h"

namespace qz::xml_tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qz::testing::TempFolder;

// What a read of the file ends in within a deadline: its error text, "" for
// bytes read. A read still blocked is unblocked by a writer and fails the test.
std::string readOutcome(const fs::path& file, std::uint64_t limit = maxReadFileSize) {
    auto outcome = std::async(std::launch::async, [file, limit]() -> std::string {
        try {
            readFileBytes(TempFolder::wide(file), limit);
            return "";
        } catch (const file_error& error) {
            return error.what();
        }
    });
    if (outcome.wait_for(5s) != std::future_status::ready) {
        ADD_FAILURE() << file << ": the read waits";
        const int writer = ::open(file.c_str(), O_WRONLY);  // lets a blocked open() return
        if (writer >= 0) ::close(writer);
    }
    return outcome.get();
}

TEST(FileBytesTest, ReadsARegularFileWholeUpToItsLimit) {
    TempFolder folder;
    const std::string bytes = std::string("<r>\0\xFF</r>", 9) + std::string(200000, 'x');
    TempFolder::write(folder.file("a.xml"), bytes);
    EXPECT_EQ(readFileBytes(TempFolder::wide(folder.file("a.xml"))), bytes);
    EXPECT_EQ(readFileBytes(TempFolder::wide(folder.file("a.xml")), bytes.size()), bytes);
    TempFolder::write(folder.file("empty.xml"), "");
    EXPECT_EQ(readFileBytes(TempFolder::wide(folder.file("empty.xml"))), "");
    // A link to a regular file is that file.
    fs::create_symlink(folder.file("a.xml"), folder.file("link.xml"));
    EXPECT_EQ(readFileBytes(TempFolder::wide(folder.file("link.xml"))), bytes);
}

TEST(FileBytesTest, RefusesWhatIsNoRegularFileOrTooLargeAtOnce) {
    TempFolder folder;
    const fs::path fifo = folder.file("pipe.tv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder.file("zero.tv"));
    fs::create_symlink(fifo, folder.file("pipe-link.tv"));
    // Sparse: its size is above the limit without its bytes on disk.
    const fs::path large = folder.file("large.tv");
    TempFolder::write(large, "");
    fs::resize_file(large, (std::uint64_t{1} << 20) + 1);
    struct Case {
        fs::path file;
        std::uint64_t limit;
        std::string expected;
    };
    const std::string name = folder.path().string() + "/";
    const Case cases[] = {
        {fifo, maxReadFileSize, "Файл [" + name + "pipe.tv] не является обычным файлом"},
        {folder.file("pipe-link.tv"), maxReadFileSize, "pipe-link.tv] не является обычным файлом"},
        {folder.file("zero.tv"), maxReadFileSize, "zero.tv] не является обычным файлом"},
        {folder.path(), maxReadFileSize, "] не является обычным файлом"},
        {large, std::uint64_t{1} << 20, "Файл [" + name + "large.tv] больше 1 МБ и не прочитан"},
        {folder.file("absent.tv"), maxReadFileSize,
         "Не удалось открыть файл [" + name + "absent.tv]"},
    };
    for (const auto& c : cases) {
        const std::string outcome = readOutcome(c.file, c.limit);
        EXPECT_NE(outcome.find(c.expected), std::string::npos) << outcome;
    }
    // The default limit is named in its message and is far above a task file.
    EXPECT_EQ(maxReadFileSize >> 20, 256u);

    // Every reader of XML files refuses them alike, the document parser's
    // errors included.
    try {
        parseFile(TempFolder::wide(folder.file("zero.tv")));
        ADD_FAILURE() << "parsed";
    } catch (const parse_error& error) {
        EXPECT_NE(error.message().find(L"не является обычным файлом"), std::wstring::npos);
        EXPECT_EQ(error.line(), 0u);
    }
}

}  // namespace
}  // namespace qz::xml_tools
