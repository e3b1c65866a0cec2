#pragma once
// Puts the order workspace's pages (parameters, content) and the orders
// journal into the frame's page makers; called at start-up.
namespace qz::Tavrin {

void installOrderPages();

}  // namespace qz::Tavrin
