#pragma once
// A task of one board for the cut-map page's tests: formats A (2000 x 1000)
// and B (1000 x 1000) cut on "Раскроечный" without kerf, ten parts P of
// 500 x 500 ordered.
#include <memory>

#include "cutting/fixtures.h"
#include "pvn/fixtures.h"
#include "pvn/order_task.h"

namespace qz::Tavrin::testing {

struct CutMapFixture {
    CutMapFixture() {
        pvn::testing::setUpModel();
        tool->name = L"Раскроечный";
        a = cutting::testing::format(tool, 2.0, 1.0);
        b = cutting::testing::format(tool, 1.0, 1.0);
        task->material = pvn::testing::material(L"ЛДСП Бук 16 мм");
        task->parts.push_back(std::make_shared<cutting::PartBatchScheme>(p, 10));
    }

    // n parts P in a row (HS) on the format.
    std::shared_ptr<cutting::Pattern> row(const std::shared_ptr<cutting::SheetScheme>& format, int n) const {
        auto pattern = std::make_shared<cutting::Pattern>(format);
        pattern->rootNode->applyOperation(pattern->tool->hsOperation, p->part(), n);
        return pattern;
    }

    static std::shared_ptr<cutting::SheetBatchScheme> stock(const std::shared_ptr<cutting::SheetScheme>& format,
                                                            std::int32_t quantity) {
        return std::make_shared<cutting::SheetBatchScheme>(format, quantity);
    }

    std::shared_ptr<cutting::Tool> tool = cutting::testing::machine(0);
    std::shared_ptr<cutting::SheetScheme> a;
    std::shared_ptr<cutting::SheetScheme> b;
    std::shared_ptr<cutting::PartScheme> p = cutting::makePartScheme(L"П", L"Полка", true, 0.5, 0.5);
    std::shared_ptr<pvn::OrderTask> task = std::make_shared<pvn::OrderTask>();
};

}  // namespace qz::Tavrin::testing
