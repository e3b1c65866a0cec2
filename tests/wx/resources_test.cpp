/*
 * Checks that the program's pictures, icons and cursors load with the expected sizes and a
 * transparent background, and that a missing one is reported in the program's log alone.
 * RecordingLog takes over the toolkit's log target for the length of one test, so that a message
 * sent there is caught and not shown. The missing-resource test also redirects the process log,
 * which outlives the test and so is pointed elsewhere before the temporary file is removed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/wx_test.h"
#include "tools/logger.h"
#include "tools/text.h"
#include "wx/resources.h"
#include "wx/transparent_bitmap.h"

namespace qz::wx {
namespace {

// Records the toolkit's log instead of showing it.
class RecordingLog : public wxLog {
public:
    RecordingLog() : previous_(wxLog::SetActiveTarget(this)) {}
    // Puts the earlier target back before this object goes, or the toolkit would go on logging
    // into a destroyed one.
    ~RecordingLog() override { wxLog::SetActiveTarget(previous_); }
    std::vector<wxString> lines;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { lines.push_back(text); }

private:
    wxLog* previous_;
};

TEST(Resources, EveryNamedResourceIsThereWithItsSize) {
    const struct {
        std::vector<const wchar_t*> names;
        int width, height;
    } groups[] = {
        {{L"ADD", L"ADDPART", L"ADDRUBRIC", L"COPY", L"DELETE", L"DELETEPATTERNS", L"DELETERUBRIC",
          L"DROVAN", L"NEXT", L"OPEN", L"PARTEDGES", L"PREV", L"PRINT", L"REDO", L"UNDO", L"UPDATE",
          L"ZOOMMINUS", L"ZOOMPLUS"},
         24, 24},
        {{L"ITEMS", L"MATHERIALS", L"ORDERCONTENT", L"ORDERPARAMETERS", L"ORDERPATTERN", L"PARTS",
          L"REPORT", L"SHEETS", L"SUBSTITUTIONS", L"TOOLS"},
         20, 20},
        {{L"PART"}, 90, 48},
        {{L"HSOPERATION", L"CHSOPERATION", L"VSOPERATION", L"CVSOPERATION"}, 52, 52},
        {{L"DRAG", L"DRAG_TREE_ITEM", L"HS", L"VS", L"APPLICATION"}, 32, 32},
    };
    for (const auto& group : groups)
        for (const wchar_t* name : group.names) {
            const TransparentBitmap bitmap(name);
            // Ends the test at a picture that did not load, since an invalid bitmap has no size or
            // mask to ask for.
            ASSERT_TRUE(bitmap.IsOk()) << tools::toNarrow(name);
            EXPECT_EQ(bitmap.GetWidth(), group.width) << tools::toNarrow(name);
            EXPECT_EQ(bitmap.GetHeight(), group.height) << tools::toNarrow(name);
            EXPECT_NE(bitmap.GetMask(), nullptr) << tools::toNarrow(name);
        }
    EXPECT_TRUE(TransparentBitmap(L"TAVRIN").IsOk());
    EXPECT_TRUE(loadResourceCursor(L"DRAG").IsOk());
    EXPECT_TRUE(loadResourceIcon(L"APPLICATION").IsOk());
}

TEST(Resources, RedIsTransparent) {
    // The corner of a tool picture is background.
    wxImage image = TransparentBitmap(L"ADD").ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_TRUE(image.HasMask() || image.HasAlpha());
    EXPECT_TRUE(image.IsTransparent(0, 0));
    EXPECT_FALSE(image.IsTransparent(12, 12));  // the plus
}

TEST(Resources, FoundInTheProgramFolder) {
    EXPECT_EQ(resourcePath(L"ADD"), programFolder() + L"res/ADD.png");
    const std::wstring folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'/');
}

// The program's log alone: a toolkit log box would stand outside the
// message sink, maybe behind the frame, blocking its menus.
TEST(Resources, MissingResourceIsLoggedAndGivesAnInvalidBitmap) {
    // The process id in the name keeps test processes that run at the same time out of one
    // another's log.
    const std::string logFile = (std::filesystem::temp_directory_path() /
                                 ("qz_resources_" + std::to_string(::getpid()) + ".log"))
                                    .string();
    tools::Logger::setProcessLogFile(logFile);
    RecordingLog toolkitLog;
    const TransparentBitmap missing(L"NO_SUCH_PICTURE");
    EXPECT_FALSE(missing.IsOk());
    EXPECT_TRUE(loadResourceCursor(L"NO_SUCH_CURSOR").IsOk());  // the arrow stands in
    // Brings out what the toolkit may still hold back, so that an empty list below means nothing
    // was logged, not that a message is still waiting.
    wxLog::FlushActive();
    EXPECT_TRUE(toolkitLog.lines.empty());
    std::ifstream in(logFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("NO_SUCH_PICTURE"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("NO_SUCH_CURSOR"), std::string::npos) << text.str();
    // Redirected before the file is removed, so that later log lines of this process do not go to
    // the temporary path.
    tools::Logger::setProcessLogFile("qz.log.txt");
    std::filesystem::remove(logFile);
}

}  // namespace
}  // namespace qz::wx
