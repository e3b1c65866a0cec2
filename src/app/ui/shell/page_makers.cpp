/*
 * Turns selector ids and item labels into translated page titles, the fixed ones by way of a small
 * constant table.
 */
#include "app/ui/shell/page_makers.h"

#include "app/core/shell/command_rules.h"
#include "tools/translation.h"

namespace qz::Tavrin {
namespace {

struct PageName {
    int id;
    const wchar_t* title;
};

// The titles stand here untranslated; pageTitle translates the one it finds at each call.
constexpr PageName pageNames[] = {
    {commands::orderParameters, L"Реквизиты и состояние заказа"},
    {commands::orderContent, L"Состав заказа"},
    {commands::items, L"Изделия"},
    {commands::parts, L"Детали"},
    {commands::sheets, L"Листы"},
    {commands::materials, L"Материалы"},
    {commands::substitutions, L"Подстановки"},
    {commands::tools, L"Станки"},
};

}  // namespace

std::wstring pageTitle(int itemId) {
    for (const auto& page : pageNames)
        if (page.id == itemId) return tools::translate(page.title);
    return {};
}

// Only the fixed word is translated, the label goes in as given: "X" gives "Карты - [X]" where the
// translation leaves the word unchanged.
std::wstring taskPageTitle(const std::wstring& itemLabel) {
    return tools::translate(L"Карты") + L" - [" + itemLabel + L"]";
}

}  // namespace qz::Tavrin
