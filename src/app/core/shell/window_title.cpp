/*
 * Joins the title by plain concatenation, so an empty label leaves two spaces between the dashes,
 * as in "Tavrin Pro -  - message".
 */
#include "app/core/shell/window_title.h"

namespace qz::Tavrin {

std::wstring composeTitle(const std::wstring& orderLabel, const std::wstring& message,
                          bool busy) {
    const std::wstring label = orderLabel.empty() ? std::wstring() : L"[" + orderLabel + L"]";
    if (busy) return message + L" - Tavrin Pro - " + label;
    return L"Tavrin Pro - " + label + L" - " + message;
}

}  // namespace qz::Tavrin
