#pragma once
// The main frame's title: the product name, the current order's label and
// what the program is doing.
#include <string>

namespace qz::Tavrin {

// Normal form "Tavrin Pro - [label] - message"; busy form, while a run goes
// on, "message - Tavrin Pro - [label]". The brackets are left out for an
// order without a label, the separators never are.
std::wstring composeTitle(const std::wstring& orderLabel, const std::wstring& message,
                          bool busy);

}  // namespace qz::Tavrin
