// Sheet stock records, the offcuts an order's patterns leave, and the
// order states that put them into stock and take them out again.
#include <stdexcept>

#include "cutting/tolerance.h"
#include "pvn/order_task.h"
#include "tools/errors.h"
#include "tools/property_registry.h"

namespace qz::pvn {

SheetBalance::SheetBalance()
    : sheetBatch(std::make_shared<cutting::SheetBatchScheme>(
          cutting::makeSheetScheme(std::make_shared<cutting::SheetCutPolicy>(), L"", 1.0, 1.0), 1)) {}

std::shared_ptr<SheetBalance> SheetBalance::clone() const {
    auto copy = std::make_shared<SheetBalance>(*this);
    copy->setId(0);
    copy->sheetBatch = sheetBatch ? sheetBatch->clone() : nullptr;
    return copy;
}

std::wstring SheetBalance::getLabel() const {
    return sheetBatch && sheetBatch->sheetScheme ? sheetBatch->sheetScheme->label : std::wstring();
}

bool OrderTask::offcutAllowed(const cutting::Sheet& leaf) const {
    auto& settings = tools::PropertyRegistry::instance();
    settings.section = L"OffcutOptions";
    // A task without material has no offcut rules; its leaves are not kept.
    if (!material) return false;

    bool save = false;
    double minWidth = 0;
    double minHeight = 0;
    switch (material->offcutMode) {
        case Material::followSettings:
            save = settings.getBool(L"saveOffcuts", false);
            minWidth = settings.getDouble(L"minWidth", 0.5);
            minHeight = settings.getDouble(L"minHeight", 0.5);
            break;
        case Material::saveOffcuts:
            save = true;
            minWidth = material->minOffcutWidth;
            minHeight = material->minOffcutHeight;
            break;
        default:
            break;
    }
    if (!save) return false;

    // A size short of the minimum by no more than the tolerance still counts.
    const auto reaches = [](double size, double minimum) { return !cutting::exceeds(minimum, size); };
    const bool straight = reaches(leaf.width, minWidth) && reaches(leaf.height, minHeight);
    const bool turned = reaches(leaf.width, minHeight) && reaches(leaf.height, minWidth);
    return straight || (turned && !material->texture);
}

SheetBatches OrderTask::makeOffcuts() const {
    SheetBatches offcuts;
    for (const auto& batch : patterns) {
        const auto& pattern = *batch.pattern;
        for (const auto& leaf : pattern.leafSheets()) {
            if (!offcutAllowed(*leaf)) {
                leaf->label.clear();
                continue;
            }
            // A leaf keeps the label it got before, so that an order going
            // into production again labels its offcuts the same way.
            if (leaf->label.empty())
                leaf->label = tools::formatMessage(
                    L"ДО-%1%", persistence::currentIdGenerator().nextId(L"offcut"));
            const auto& format = pattern.sheetScheme;
            auto scheme = cutting::makeSheetScheme(
                format->cutPolicy ? format->cutPolicy->clone() : nullptr, leaf->label, leaf->width,
                leaf->height);
            scheme->rubricId = format->rubricId;
            offcuts.push_back(std::make_shared<cutting::SheetBatchScheme>(scheme, batch.quantity));
        }
    }
    return offcuts;
}

void Order::makeOffcutStock() {
    std::vector<OffcutSheetBalance> made;
    for (const auto& [material, task] : tasks) {
        for (const auto& offcut : task->makeOffcuts()) {
            auto stock = std::make_shared<SheetBalance>();
            stock->sheetBatch = offcut;
            stock->material = material;
            stock->class_ = SheetBalance::offcut;
            stock->freeForUse = true;
            made.emplace_back(std::move(stock), offcut->quantity);
        }
    }
    offcutSheets = std::move(made);
}

void Order::setState(std::int32_t value) {
    QZ_ASSERT(value == waiting || value == inProduction || value == ready);
    if (value == waiting) {
        // Every record is checked before any is dropped: a refusal leaves
        // the order as it was.
        for (const auto& offcut : offcutSheets) {
            const auto& stock = offcut.sheetBalance;
            if (!stock || !stock->sheetBatch || stock->sheetBatch->quantity != offcut.quantity)
                throw std::logic_error(tools::toNarrow(tools::formatMessage(
                    L"Деловой остаток [%1%] был использован другим заказом",
                    stock ? stock->getLabel() : std::wstring())));
        }
        offcutSheets.clear();
    } else {
        if (state == waiting) makeOffcutStock();
        for (const auto& offcut : offcutSheets)
            if (offcut.sheetBalance) offcut.sheetBalance->freeForUse = value == ready;
    }
    state = value;
}

}  // namespace qz::pvn
