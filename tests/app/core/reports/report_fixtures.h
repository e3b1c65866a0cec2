#pragma once
// A kitchen cabinet order in memory for the report tests: parts of two
// boards with edgings, a task per board with cut maps, and reports over
// the shipped stylesheets or a test folder of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/core/reports/report.h"
#include "app/core/reports/report_list.h"
#include "persistence/value_registry.h"
#include "pvn/fixtures.h"
#include "pvn/order_task.h"
#include "support/source_folder.h"
#include "xml_tools/temp_folder.h"

namespace qz::Tavrin::testing {

// The folder of the shipped report list and stylesheets in the source tree.
inline std::wstring shippedReportFolder() {
    const std::filesystem::path source = qz::testing::sourceTree();
    return qz::testing::TempFolder::wide(source / "src/app/core/reports") + L"/";
}

// The shop's board format, 2750 × 1830 mm, cut on tool.
inline std::shared_ptr<cutting::SheetScheme> sheetFormat(const std::shared_ptr<cutting::Tool>& tool) {
    auto policy = std::make_shared<cutting::SheetCutPolicy>();
    policy->tool = tool;
    return cutting::makeSheetScheme(policy, L"Плита 2750x1830", 2.75, 1.83);
}

struct CabinetOrder {
    CabinetOrder() {
        pvn::testing::setUpModel();
        order->label = L"З-2026/117";
        order->customer = L"Иванова А. П.";
        addPart(L"Б-1", L"Бок", 0.72, 0.56, 2, beech, edge2, nullptr, edge04, edge04);
        addPart(L"П-1", L"Полка", 0.564, 0.5, 3, beech, nullptr, nullptr, edge2, nullptr);
        addPart(L"К-1", L"Крыша", 0.6, 0.56, 1, beech, edge2, edge2, edge2, nullptr);
        addPart(L"Ф-1", L"Фасад", 0.716, 0.396, 2, wenge, edge2, edge2, edge2, edge2);
        order->rebuildTasks();
        const auto& side = order->parts[0].partScheme;
        const auto& shelf = order->parts[1].partScheme;
        const auto& roof = order->parts[2].partScheme;
        const auto& front = order->parts[3].partScheme;
        beechTask()->patterns = {
            {pvn::testing::rowsPattern(sheet, {{side, 2}, {shelf, 3}, {roof, 1}}), 1}};
        wengeTask()->patterns = {{pvn::testing::rowsPattern(sheet, {{front, 2}}), 1}};
    }

    void addPart(const std::wstring& label, const std::wstring& name, double width, double height,
                 std::int32_t quantity, const std::shared_ptr<pvn::Material>& board,
                 const std::shared_ptr<pvn::Material>& left,
                 const std::shared_ptr<pvn::Material>& right,
                 const std::shared_ptr<pvn::Material>& top,
                 const std::shared_ptr<pvn::Material>& bottom) {
        order->addPart(cutting::makePartScheme(label, name, false, width, height), board, left,
                       right, top, bottom, quantity);
    }

    std::shared_ptr<pvn::OrderTask> beechTask() const { return order->tasks.at(beech); }
    std::shared_ptr<pvn::OrderTask> wengeTask() const { return order->tasks.at(wenge); }
    ReportSource source() const { return {order, liveObjects}; }

    std::shared_ptr<pvn::Material> beech = pvn::testing::material(L"ЛДСП Бук 16 мм");
    std::shared_ptr<pvn::Material> wenge = pvn::testing::material(L"ЛДСП Венге 16 мм");
    std::shared_ptr<pvn::Material> edge2 =
        pvn::testing::material(L"Кромка ПВХ 2 мм", false, pvn::Material::edgingClass);
    std::shared_ptr<pvn::Material> edge04 =
        pvn::testing::material(L"Кромка ПВХ 0,4 мм", false, pvn::Material::edgingClass);
    std::shared_ptr<cutting::Tool> tool = cutting::testing::machine(0.004);
    std::shared_ptr<cutting::SheetScheme> sheet = sheetFormat(tool);
    std::shared_ptr<pvn::Order> order = pvn::testing::order();
    std::shared_ptr<persistence::WeakControlledValueRegistry> liveObjects =
        std::make_shared<persistence::WeakControlledValueRegistry>();
};

// The cabinet order with more parts of both boards, each cut on a pattern
// of its own: every report but the summary runs to several pages.
struct LongCabinetOrder : CabinetOrder {
    explicit LongCabinetOrder(int moreParts) {
        for (int i = 0; i < moreParts; ++i) {
            const bool even = i % 2 == 0;
            addPart(L"Д-" + std::to_wstring(i + 1), L"Деталь " + std::to_wstring(i + 1),
                    0.3 + (i % 7) * 0.05, 0.2 + (i % 5) * 0.05, 1 + i % 3, even ? beech : wenge,
                    i % 3 ? edge2 : nullptr, nullptr, edge04, i % 4 ? edge2 : nullptr);
            const auto& part = order->parts.back();
            (even ? beechTask() : wengeTask())
                ->patterns.emplace_back(pvn::testing::rowsPattern(sheet, {{part.partScheme, part.quantity}}), 1);
        }
    }
};

// A report of a list in folder (its trailing separator included).
inline Report reportOf(const ReportList& list, const std::wstring& label,
                       const std::wstring& inputTag, const std::wstring& stylesheet) {
    Report report;
    report.owner = &list;
    report.label = label;
    report.inputTag = inputTag;
    report.stylesheet = stylesheet;
    report.leftMargin = report.rightMargin = report.topMargin = report.bottomMargin = 10;
    return report;
}

// A report list of one report in a folder of its own, with its stylesheet
// file (none when stylesheet is null). Texts stand in the list as XML text.
struct OwnReport {
    OwnReport(const std::string& inputTag, const std::string* stylesheet,
              const std::string& label = "Проверка &lt;1&gt;",
              const std::string& stylesheetFile = "report.xsl", const std::string& orientation = "") {
        using qz::testing::TempFolder;
        TempFolder::write(folder.file("reports.xml"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Serialized><NamedValues>"
                          "<reports><element><label>" + label + "</label><inputTag>" + inputTag +
                              "</inputTag><stylesheet>" + stylesheetFile + "</stylesheet><orientation>" +
                              orientation +
                              "</orientation><leftMargin>10</leftMargin><rightMargin>10</rightMargin>"
                              "<topMargin>10</topMargin><bottomMargin>10</bottomMargin>"
                              "</element></reports></NamedValues></Serialized>");
        if (stylesheet) TempFolder::write(folder.file(stylesheetFile), *stylesheet);
        list.load(TempFolder::wide(folder.path()) + L"/", L"reports.xml");
    }
    const Report& report() const { return list.reports.at(0); }

    qz::testing::TempFolder folder;
    ReportList list;
};

}  // namespace qz::Tavrin::testing
