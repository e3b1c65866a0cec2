#pragma once
// The order operations as the user's commands run them (the menu, its keys,
// the save question, the orders journal): the one place that shows their
// database errors. A database error is logged with where it was met and
// shown once in the box "Ошибка"; another error passes on to the guarded
// dispatch, which shows it.
#include <cstdint>

namespace qz::Tavrin {

class AppContext;

// true when the current order was written.
bool saveCurrentOrder(AppContext& context);
// The stored order of that key made current; false after a database error,
// the previous order still current.
bool openStoredOrder(AppContext& context, std::int32_t key);

}  // namespace qz::Tavrin
