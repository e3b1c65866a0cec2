/*
 * Runs loggers against files in a temporary folder made for each test and reads the bytes back.
 * The fixture creates the folder, hands out the log path and removes the folder with all it holds.
 * Most tests end the logger's scope before reading the file. The test of the process-wide logger
 * also changes the working folder, which belongs to the whole process, and has to put it back.
 */
#include "tools/logger.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tools/clock.h"

namespace qz::tools {
namespace {

namespace fs = std::filesystem;

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep runs that happen at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() /
               ("qz_logger_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        path_ = (dir_ / "qz.log.txt").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<std::string> lines() const {
        // Binary mode leaves line ends as written, so a carriage return would stay in the line and
        // show up in the comparisons.
        std::ifstream in(path_, std::ios::binary);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    std::string contents() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(LoggerTest, TimePrefixKeepsLeadingZeros) {
    std::tm time{};
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    EXPECT_EQ(logTimePrefix(time), "[09:05:07] ");
}

TEST_F(LoggerTest, LinesAreUtf8WithPrefixAndLf) {
    // The clock stands still while the lines are written; otherwise a second could pass and the
    // prefixes would differ from the one computed below.
    clock::ScopedFixedClock fixed(1'700'000'000);
    {
        Logger log(path_);
        log.log(L"Сохранение заказа №12");
        // An empty text still makes a line: the prefix and the line feed.
        log.log(L"");
        log.log(L"after non-ASCII: still logging");
    }
    const std::string expectedPrefix = logTimePrefix(clock::localTime(1'700'000'000));
    EXPECT_EQ(contents(), expectedPrefix + "Сохранение заказа №12\n" + expectedPrefix + "\n" +
                              expectedPrefix + "after non-ASCII: still logging\n");
}

TEST_F(LoggerTest, NewLogTruncatesThePreviousRun) {
    { Logger(path_).log(L"first run"); }
    { Logger(path_).log(L"second run"); }
    const auto all = lines();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(all[0].find("second run"), std::string::npos);
}

// The program names its log's place; lines written before and after go
// there, whatever the working folder, and the working folder gets none.
TEST_F(LoggerTest, ProcessLogGoesWhereTheProgramPutsIt) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    Logger::setProcessLogFile((dir_ / "program.log").string());
    Logger::instance().log(L"первая");
    // Moving away between the two lines shows that the log keeps its place, and leaves dir_ free
    // to be removed.
    fs::current_path(fs::temp_directory_path());
    Logger::instance().log(L"вторая");
    std::ifstream in(dir_ / "program.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("] первая\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("] вторая\n"), std::string::npos) << text.str();
    EXPECT_FALSE(fs::exists(dir_ / "qz.log.txt"));
    fs::current_path(before);
    Logger::setProcessLogFile((dir_ / "later.log").string());  // removed with the folder
}

TEST_F(LoggerTest, UnwritableLogStaysSilent) {
    // The parent folder does not exist, so opening fails whatever rights the user running the test
    // has.
    Logger log((dir_ / "missing" / "qz.log.txt").string());
    EXPECT_FALSE(log.isOpen());
    EXPECT_NO_THROW(log.log(L"nothing"));
}

TEST_F(LoggerTest, LinesFromTwoThreadsArriveWhole) {
    constexpr int linesPerThread = 2000;
    {
        Logger log(path_);
        auto writer = [&log](wchar_t id) {
            for (int i = 0; i < linesPerThread; ++i)
                log.log(std::wstring(L"поток ") + id + L" строка " + std::to_wstring(i) +
                        L" конец");
        };
        std::thread a(writer, L'A'), b(writer, L'B');
        a.join();
        b.join();
    }
    // The whole line has to match, so a line with a piece of the other thread's text inside it
    // fails.
    const std::regex whole(R"(\[[0-9]{2}:[0-9]{2}:[0-9]{2}\] поток ([AB]) строка ([0-9]+) конец)");
    int next[2] = {0, 0};
    const auto all = lines();
    ASSERT_EQ(all.size(), 2u * linesPerThread);
    for (const auto& line : all) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
        // Each thread's lines keep their own order.
        int& expected = next[m[1] == "A" ? 0 : 1];
        // Compared first, then advanced: the first line of A has to carry 0, its next one 1. A
        // lost, doubled or swapped line breaks the count, while the two threads may interleave
        // freely.
        EXPECT_EQ(std::stoi(m[2]), expected++);
    }
}

}  // namespace
}  // namespace qz::tools
