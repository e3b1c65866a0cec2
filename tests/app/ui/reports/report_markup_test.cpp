// The shipped reports on an order whose names hold markup characters: each
// page, parsed as the preview parses it, shows every name as it was written,
// and its part pictures get their edge names whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/reports/report_fixtures.h"
#include "app/ui/reports/rendered_page.h"

namespace qz::Tavrin::testing {
namespace {

// The cabinet order with every name a shop could type that is also markup.
struct MarkedCabinetOrder : CabinetOrder {
    MarkedCabinetOrder() {
        order->label = L"<b>З-1</b> & \"А\"";
        order->customer = L"ООО 'Дом' <i>&amp;</i>";
        beech->name = L"ЛДСП <b>Бук</b> & \"Ясень\"";
        wenge->name = L"ЛДСП 'Венге' <br>";
        edge2->name = L"Кромка <i>2 мм</i> & \"ПВХ\"";
        edge04->name = L"Кромка </TD></TABLE> 0,4 > 0,2";
        order->parts[0].setName(L"Бок <script>x</script>");
        order->parts[0].setLabel(L"Б&1");
        order->parts[3].setName(L"Фасад \"<EDGESVIEW LEFT='x'>\"");
    }
};

TEST(ShippedReportsMarkupTest, EveryNameReadsBackAsWritten) {
    const MarkedCabinetOrder cabinet;
    ReportList list;
    list.load(shippedReportFolder(), L"reports.xml");
    const std::wstring label = cabinet.order->label;
    const std::wstring customer = cabinet.order->customer;
    const std::wstring beech = cabinet.beech->name;
    const std::wstring wenge = cabinet.wenge->name;
    const std::wstring edge2 = cabinet.edge2->name;
    const std::wstring edge04 = cabinet.edge04->name;
    const std::wstring side = cabinet.order->parts[0].getName();
    const std::wstring sideLabel = cabinet.order->parts[0].getLabel();
    const std::wstring front = cabinet.order->parts[3].getName();
    struct Expected {
        const wchar_t* label;
        std::vector<std::wstring> names;
    };
    const Expected expected[] = {
        {L"Сводка заказа", {label, customer, beech, wenge, edge2, edge04}},
        {L"Детали заказа", {label, customer, beech, wenge, edge2, edge04, side, sideLabel, front}},
        {L"Карты раскроя", {label, customer, beech, wenge, side, sideLabel, front}},
        {L"Кромка деталей", {label, customer, edge2, edge04, side, sideLabel, front}},
    };
    ASSERT_EQ(list.reports.size(), std::size(expected));
    for (std::size_t i = 0; i < list.reports.size(); ++i) {
        const Report& report = list.reports[i];
        SCOPED_TRACE(tools::toNarrow(report.label));
        ASSERT_EQ(report.label, expected[i].label);
        const std::wstring html = report.run(cabinet.source());
        const RenderedPage page = renderedPage(html);
        EXPECT_FALSE(shows(page, L"Ошибка при выполнении отчета"));
        for (const std::wstring& name : expected[i].names)
            EXPECT_TRUE(shows(page, name)) << tools::toNarrow(name) << "\n" << tools::toNarrow(page.text);
        if (report.stylesheet != L"edges.xsl") continue;
        // The legend draws each edging on its two long sides; the parts their own sides.
        std::vector<std::wstring> sides = {edge04, edge04, edge2, edge2};
        for (const auto& part : cabinet.order->parts)
            for (const auto& edge : {part.leftEdge, part.rightEdge, part.topEdge, part.bottomEdge})
                if (edge) sides.push_back(edge->name);
        EXPECT_EQ(page.edgeNames, sides) << tools::toNarrow(html);
    }
}

}  // namespace
}  // namespace qz::Tavrin::testing
