#include "app/core/reports/edge_pens.h"

namespace qz::Tavrin {
namespace {

struct PenStep {
    EdgeLineStyle style;
    int width;  // at scale 1
};

constexpr PenStep penSteps[] = {
    {EdgeLineStyle::solid, 2}, {EdgeLineStyle::longDash, 2}, {EdgeLineStyle::dot, 2},
    {EdgeLineStyle::solid, 4}, {EdgeLineStyle::longDash, 4}, {EdgeLineStyle::dot, 4},
};
constexpr int penStepCount = sizeof(penSteps) / sizeof(penSteps[0]);

}  // namespace

EdgePen EdgePenTable::penFor(const std::wstring& context, const std::wstring& edgeName,
                             double scale) {
    if (edgeName.empty() || edgeName == L"NULL") return {};
    Context& names = contexts_[context.empty() ? L"empty" : context];
    auto found = names.steps.find(edgeName);
    if (found == names.steps.end())
        found = names.steps.emplace(edgeName, names.next++ % penStepCount).first;
    const PenStep& step = penSteps[found->second];
    // The width follows each drawing's scale: a printer's pixels are finer
    // than the screen's, where the name may have been met first.
    return {step.style, static_cast<int>(step.width * scale), true};
}

EdgePenTable& edgePens() {
    static EdgePenTable table;
    return table;
}

}  // namespace qz::Tavrin
