#pragma once
// The large order the benchmarks of the program's own code share: a machine,
// boards with their codes and a stock of sheets of each, stored as the
// catalogues store them; parts brought in by the delimited text import, the
// same parts for the same count; every task cut by the optimiser's run with
// a new installation's settings.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "app/core/database/application_data.h"
#include "app/core/orders/order_operations.h"
#include "pvn/order.h"

namespace qz::bench {

inline constexpr int largeOrderBoards = 5;

// Stores the machine, the boards and their stock (1,000 sheets each).
void storeLargeOrderCatalogue(Tavrin::ApplicationData& data);

// The material of a board code, as the program looks it up.
using MaterialLookUp = std::function<std::shared_ptr<pvn::Material>(const std::wstring& code)>;
// Imports count parts into order; gives the parts imported.
std::size_t importLargeOrderParts(pvn::Order& order, int count, const MaterialLookUp& lookUp);

// The stock free for use of a material, as the program offers it to the optimiser.
using FreeStock = std::function<pvn::SheetBatches(const std::shared_ptr<pvn::Material>&)>;
// Forms the tasks and cuts every one; an error's text, empty when all went
// well. Prints one line of what the order holds.
std::wstring cutLargeOrder(const std::shared_ptr<pvn::Order>& order, const FreeStock& freeStock);

// Both, with the materials and the stock looked up as the program's order
// operations look them up: an error's text, empty when all went well.
std::wstring importAndCutLargeOrder(const std::shared_ptr<pvn::Order>& order, int count,
                                    Tavrin::OrderOperations& operations);

}  // namespace qz::bench
