#include "app/core/imports/transfer_file.h"

#include <stdexcept>
#include <vector>

#include "app/core/imports/imported_text.h"
#include "app/core/imports/profile_text.h"
#include "domains/number_text.h"
#include "domains/unit_formats.h"
#include "pvn/order.h"
#include "tools/errors.h"

namespace qz::Tavrin {
namespace {

// Runs apply; its error comes back with the section and the key in front.
template <class Apply>
void applyValue(const std::wstring& section, const wchar_t* key, Apply apply) {
    try {
        apply();
    } catch (const std::logic_error& error) {
        throw std::logic_error(
            tools::toNarrow(tools::formatMessage(L"Файл обмена, раздел [%1%], ключ [%2%]: %3%",
                                                 section, key, tools::toWide(error.what()))));
    }
}

std::int32_t readQuantity(const std::wstring& text, const std::wstring& label) {
    const auto value = domains::number_text::parseInt32(text);
    if (!value) QZ_THROW(std::logic_error, L"Некорректный числовой формат [%1%]", text);
    // Outside the part quantity range the order saved would not open again
    // (and a negative count would make its balances meaningless).
    return pvn::checkedPartQuantity(*value, label);
}

}  // namespace

std::size_t importTransferText(pvn::Order& order, const std::wstring& text,
                               const MaterialLookup& lookup) {
    const ProfileText profile(text);
    const auto& length = domains::LinearUnits::instance().length;
    // Every section is read before the order changes: a file refused half
    // way leaves no part behind that the user would not be shown.
    std::vector<pvn::PartComponent> parts;
    for (int n = 1;; ++n) {
        const std::wstring section = L"Detal" + std::to_wstring(n);
        const auto value = [&](const wchar_t* key) { return profile.value(section, key); };
        const auto label = value(L"Shifr");
        if (!label) break;
        pvn::PartComponent& part = parts.emplace_back();
        part.setLabel(withoutControlCharacters(*label));
        if (const auto width = value(L"W"))
            applyValue(section, L"W", [&] { part.setWidth(length.fromString(*width)); });
        if (const auto height = value(L"H"))
            applyValue(section, L"H", [&] { part.setHeight(length.fromString(*height)); });
        if (const auto quantity = value(L"Quantity"))
            applyValue(section, L"Quantity", [&] {
                part.setQuantity(readQuantity(*quantity, part.getLabel()));
            });
        if (const auto rotate = value(L"Rotate")) part.setRotable(*rotate == L"0");
        if (const auto material = value(L"Material")) part.setMaterial(lookup(*material));
    }
    // Said, not passed over: an empty or damaged file would look imported.
    if (parts.empty())
        throw std::logic_error(tools::toNarrow(tools::translate(
            L"Файл обмена не содержит деталей: нет раздела [Detal1] с ключом [Shifr]")));
    order.parts.reserve(order.parts.size() + parts.size());
    for (auto& part : parts) order.parts.push_back(std::move(part));
    return parts.size();
}

std::size_t readTransferFileParts(pvn::Order& order, const std::wstring& path,
                                  const MaterialLookup& lookup) {
    return importTransferText(order, readImportedFile(path), lookup);
}

}  // namespace qz::Tavrin
