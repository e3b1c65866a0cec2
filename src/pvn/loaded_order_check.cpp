#include "pvn/loaded_order_check.h"

#include <cmath>
#include <map>

#include "cutting/loaded_pattern_check.h"
#include "pvn/order_task.h"
#include "tools/errors.h"

namespace qz::pvn {
namespace {

using cutting::checkedCount;
using cutting::refuseLoaded;

std::wstring taskName(const std::shared_ptr<Material>& material) {
    return tools::formatMessage(L"задание материала [%1%]",
                                material ? material->name : tools::translate(L"без материала"));
}

// A part scheme hands out its parts through the reference to itself.
bool ownScheme(const cutting::PartScheme& scheme) { return scheme.thisWP.lock().get() == &scheme; }

// Sizes and a count as the model and the windows take them: sizes that are
// finite numbers (the optimiser would make patterns of a NaN), a count
// within the bounds of the quantity field (a negative one places nothing).
void checkPartValues(const cutting::PartScheme& scheme, std::int32_t quantity,
                     const std::wstring& where) {
    // Named only when refused: this runs for every part of a large order.
    const auto part = [&] { return tools::formatMessage(L"%1%, деталь [%2%]", where, scheme.getLabel()); };
    if (!std::isfinite(scheme.getWidth()) || !std::isfinite(scheme.getHeight()))
        refuseLoaded(part(), L"размеры детали не являются конечными числами");
    if (!partQuantityInRange(quantity)) refuseLoaded(part(), partQuantityOutOfRange(quantity));
}

// Per scheme object, a sum that is refused as soon as it leaves the int
// range: every term fits 62 bits, so the running total never overflows.
template <class Key>
class CheckedTotals {
public:
    CheckedTotals(const wchar_t* what, const std::wstring& where) : what_(what), where_(where) {}
    void add(const Key* key, std::int64_t amount) {
        std::int64_t& total = totals_[key];
        total += amount;
        checkedCount(total, what_, where_);
    }
    std::int64_t operator[](const Key* key) const {
        const auto found = totals_.find(key);
        return found == totals_.end() ? 0 : found->second;
    }
    const std::map<const Key*, std::int64_t>& all() const { return totals_; }

private:
    const wchar_t* what_;
    const std::wstring& where_;
    std::map<const Key*, std::int64_t> totals_;
};

void checkTask(const OrderTask& task, const std::wstring& where,
               CheckedTotals<cutting::SheetScheme>& orderSheets) {
    CheckedTotals<cutting::PartScheme> asked(L"число деталей", where);
    for (const auto& part : task.parts) {
        if (!part || !part->partScheme) refuseLoaded(where, L"деталь задания не задана");
        if (!ownScheme(*part->partScheme)) refuseLoaded(where, L"схема детали задания не ссылается на себя");
        checkPartValues(*part->partScheme, part->quantity, where);
        asked.add(part->partScheme.get(), part->quantity);
    }
    CheckedTotals<cutting::PartScheme> placed(L"число деталей в картах раскроя", where);
    std::int64_t sheets = 0;
    std::int32_t number = 0;
    for (const auto& batch : task.patterns) {
        const std::wstring pattern = tools::formatMessage(L"%1%, карта раскроя %2%", where, ++number);
        if (!batch.pattern) refuseLoaded(pattern, L"карта раскроя не задана");
        if (batch.quantity < 1) refuseLoaded(pattern, L"число листов меньше 1");
        for (const auto& [scheme, count] : cutting::checkLoadedPattern(*batch.pattern, pattern))
            placed.add(scheme, count * batch.quantity);
        sheets += batch.quantity;
        checkedCount(sheets, L"число листов", where);
        orderSheets.add(batch.pattern->sheetScheme.get(), batch.quantity);
    }
    for (const auto& [scheme, count] : placed.all())
        checkedCount(asked[scheme] - count, L"остаток деталей", where);
}

}  // namespace

void checkLoadedOrder(const Order& order) {
    const std::wstring where = tools::formatMessage(L"заказ [%1%]", order.label);
    for (const auto& part : order.parts) {
        if (!part.partScheme) refuseLoaded(where, L"у детали заказа нет схемы детали");
        if (!ownScheme(*part.partScheme)) refuseLoaded(where, L"схема детали заказа не ссылается на себя");
        checkPartValues(*part.partScheme, part.quantity, where);
    }
    CheckedTotals<cutting::SheetScheme> sheets(L"число листов формата", where);
    for (const auto& [material, task] : order.tasks) {
        const std::wstring name = tools::formatMessage(L"%1%, %2%", where, taskName(material));
        if (!task) refuseLoaded(name, L"задание не задано");
        checkTask(*task, name, sheets);
    }
}

std::shared_ptr<Order> checkedOrder(std::shared_ptr<Order> order) {
    if (!order) refuseLoaded(tools::translate(L"заказ"), tools::translate(L"заказ не задан"));
    checkLoadedOrder(*order);
    return order;
}

}  // namespace qz::pvn
