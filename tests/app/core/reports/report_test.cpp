/*
 * Exercises the run-time class descriptor of Report through its shared instance: name, ancestors,
 * field names, and the creation and deletion of objects. The matching vector descriptor inserts a
 * copy through plain pointers, so the test fills a real vector with it and reads the copy back.
 */
#include "app/core/reports/report.h"

#include <gtest/gtest.h>

#include "meta/container_class.h"

namespace qz::Tavrin {
namespace {

TEST(ReportClassTest, DescribesTheEightNamedMembers) {
    const auto& reports = meta::VectorClass<ReportClass>::instance();
    EXPECT_EQ(reports.getName(), L"ReportVector");
    const auto& report = ReportClass::instance();
    EXPECT_EQ(report.getName(), L"Report");
    EXPECT_TRUE(report.getAncestors().empty());
    std::vector<std::wstring> names;
    // Fields come out sorted by name, so a newly described member belongs at its alphabetical
    // place in the expected list; unused is not described.
    for (const auto& [name, field] : report.getFields()) names.push_back(name);
    const std::vector<std::wstring> expected = {L"bottomMargin", L"inputTag",  L"label",
                                                L"leftMargin",   L"orientation", L"rightMargin",
                                                L"stylesheet",   L"topMargin"};
    EXPECT_EQ(names, expected);

    Report copy;
    copy.unused = 3;
    copy.label = L"Карты раскроя";
    copy.topMargin = 0.01;
    std::vector<Report> list;
    reports.insert(&list, &copy);
    EXPECT_EQ(list[0].unused, 3);  // copying keeps the member nobody stores
    EXPECT_EQ(list[0].label, L"Карты раскроя");

    // What newInstance returns is a raw pointer that the caller must hand back to deleteInstance.
    auto* made = static_cast<Report*>(report.newInstance());
    EXPECT_TRUE(made->label.empty() && made->stylesheet.empty());
    EXPECT_EQ(&report.getObjectType(made), &typeid(Report));
    report.deleteInstance(made);
}

}  // namespace
}  // namespace qz::Tavrin
