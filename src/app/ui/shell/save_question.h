#pragma once
// The question before the current order is replaced or the program ends.
#include <functional>

namespace qz::pvn {
class Order;
}

namespace qz::Tavrin {

// Asks "Сохранить текущий заказ?" when the order has parts. Yes saves
// through save; true when the command may go on: no question, No, or Yes
// with a save that succeeded. A failed save stops the command.
bool confirmSaveCurrentOrder(const pvn::Order& order, const std::function<bool()>& save);

}  // namespace qz::Tavrin
