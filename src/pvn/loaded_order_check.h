#pragma once
// What the production model takes for granted of an order, checked once
// where an order comes in from a file or a database.
#include "pvn/order.h"

namespace qz::pvn {

// Throws persistence::invalid_object_graph naming the first fault found:
// - every part has its part scheme, which refers to itself, of finite
//   sizes, and a quantity within the part quantity range (order.h);
// - every task is there, with no empty part in its parts (each part
//   scheme referring to itself, its sizes and quantity as above), and every
//   pattern batch has a pattern (sound by checkLoadedPattern) and cuts at
//   least one sheet;
// - the counts that the model keeps in int fields fit them: the parts a
//   task asks and places per part scheme and their balance, the sheets of
//   a task and the sheets of the order per format.
void checkLoadedOrder(const Order& order);
// The order, once checkLoadedOrder passed it; an empty order is refused too.
std::shared_ptr<Order> checkedOrder(std::shared_ptr<Order> order);

}  // namespace qz::pvn
