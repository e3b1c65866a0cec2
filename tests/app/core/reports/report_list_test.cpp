/*
 * Checks the loading of a report list from XML, both from lists written into temporary folders and
 * from the list shipped in the source tree. Two small builders give the XML text; a test writes it
 * to disk, loads it by directory and file name, and then reads the fields of the loaded reports.
 * Bad lists take the same path and must throw, leaving the directory set and the list without
 * reports.
 */
#include "app/core/reports/report_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/source_folder.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin {
namespace {

using qz::testing::TempFolder;

// The elements go in as raw XML text, so a caller can pass an incomplete element while the wrapper
// around it stays well formed.
std::string listFile(const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Serialized><NamedValues><reports>" +
           elements + "</reports></NamedValues></Serialized>";
}

// Holds each required field once, so it loads as it stands. The extra text goes in after the last
// field, which lets a caller repeat a field without building a whole element.
std::string reportElement(const std::string& label, const std::string& extra = "") {
    return "<element><label>" + label +
           "</label><inputTag>order-parts</inputTag><stylesheet>parts.xsl</stylesheet>"
           "<orientation/><leftMargin>10.5</leftMargin><rightMargin>10</rightMargin>"
           "<topMargin>15</topMargin><bottomMargin>15</bottomMargin>" +
           extra + "</element>";
}

TEST(ReportListTest, ReadsTheReportsInFileOrder) {
    TempFolder folder;
    TempFolder::write(folder.file("reports.xml"),
                      listFile(reportElement("Детали") + reportElement("Карты раскроя")));
    const std::wstring directory = TempFolder::wide(folder.path()) + L"/";
    ReportList list;
    list.load(directory, L"reports.xml");
    EXPECT_EQ(list.getDirectory(), directory);
    ASSERT_EQ(list.reports.size(), 2u);
    EXPECT_EQ(list.reports[0].label, L"Детали");
    EXPECT_EQ(list.reports[1].label, L"Карты раскроя");
    EXPECT_EQ(list.reports[0].inputTag, L"order-parts");
    EXPECT_EQ(list.reports[0].stylesheet, L"parts.xsl");
    EXPECT_TRUE(list.reports[0].orientation.empty());
    EXPECT_DOUBLE_EQ(list.reports[0].leftMargin, 10.5);
    EXPECT_DOUBLE_EQ(list.reports[1].bottomMargin, 15);
    // The owner is the address of this very list object, so the list has to outlive its reports
    // and stay in place while they are used.
    for (const auto& report : list.reports) EXPECT_EQ(report.owner, &list);
}

TEST(ReportListTest, TheShippedListNamesItsReports) {
    const std::filesystem::path source = qz::testing::sourceTree();
    ReportList list;
    list.load(TempFolder::wide(source / "src/app/core/reports") + L"/", L"reports.xml");
    std::vector<std::wstring> labels;
    for (const auto& report : list.reports) {
        labels.push_back(report.label);
        EXPECT_TRUE(std::filesystem::exists(source / "src/app/core/reports" / tools::toNarrow(report.stylesheet)));
    }
    // Comparing whole vectors fixes the order and the number of the shipped reports too, so adding
    // or moving one in the list means changing this table.
    const std::vector<std::wstring> expected = {L"Сводка заказа", L"Детали заказа", L"Карты раскроя",
                                                L"Кромка деталей"};
    EXPECT_EQ(labels, expected);
}

struct BadListCase {
    const char* name;
    const char* fileName;  // nullptr: the file is not written
    std::string content;
};

TEST(ReportListTest, ABadListThrowsAndAddsNothing) {
    // In "a field missing" a complete element comes first and the second lacks only bottomMargin:
    // the report already read must not stay in the list when the next one fails.
    const BadListCase cases[] = {
        {"missing file", nullptr, ""},
        {"not XML", "reports.xml", "<Serialized><NamedValues>"},
        {"no reports element", "reports.xml",
         "<Serialized><NamedValues><other/></NamedValues></Serialized>"},
        {"a field missing", "reports.xml",
         listFile(reportElement("Детали") +
                  "<element><label>x</label><inputTag/><stylesheet/><orientation/>"
                  "<leftMargin>1</leftMargin><rightMargin>1</rightMargin>"
                  "<topMargin>1</topMargin></element>")},
        {"a field twice", "reports.xml", listFile(reportElement("x", "<label>y</label>"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.fileName) TempFolder::write(folder.file(c.fileName), c.content);
        const std::wstring directory = TempFolder::wide(folder.path()) + L"/";
        ReportList list;
        EXPECT_ANY_THROW(list.load(directory, L"reports.xml"));
        EXPECT_EQ(list.getDirectory(), directory);
        EXPECT_TRUE(list.reports.empty());
    }
}

}  // namespace
}  // namespace qz::Tavrin
