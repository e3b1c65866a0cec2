#pragma once
// Copies of a cut order, stored without cutting again: the objects that the
// order's first save gives keys to are noted before it, and taken back to no
// key before each store, which then writes the rows of a new order with the
// same parts and patterns.
#include <memory>
#include <unordered_set>
#include <vector>

#include "app/core/database/application_data.h"
#include "persistence/id_support.h"
#include "pvn/order.h"

namespace qz::bench {

class OrderCopies {
public:
    // Before the order's first save.
    explicit OrderCopies(std::shared_ptr<pvn::Order> order);

    // The objects noted without a key again, as before the first save.
    void forgetKeys();
    // Stores the order as a new one, in a write of its own, through a
    // registry of live objects of its own: the program's never holds them
    // under the copy's keys, so the copy is deleted as another desktop's
    // order would be.
    void storeCopy(Tavrin::ApplicationData& data);

private:
    std::shared_ptr<pvn::Order> order_;
    std::vector<persistence::IdSupport*> keyless_;
};

}  // namespace qz::bench
