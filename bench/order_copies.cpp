/*
 * Walks an order through its class descriptors, notes the objects whose key is 0, and later sets
 * those same objects back to 0 so that the order can be saved again. The constructor walks once;
 * storeCopy resets the keys, then saves through a new registry. The noted objects are raw pointers
 * into the order, so its parts and tasks must not be replaced between construction and the last
 * call.
 */
#include "order_copies.h"

#include "meta/aggregate_class.h"
#include "meta/container_class.h"
#include "meta/pointer_class.h"
#include "odbc/database_work.h"
#include "odbc_persistence/output_serializer.h"
#include "odbc_persistence/serializer_support.h"
#include "pvn/pvn_classes.h"

namespace qz::bench {
namespace {

// Walks what an order's save walks (the records stored on their own, such
// as materials and machines, only linked) and notes each object without a
// key. The visiting context is the visited value itself.
class KeylessObjects : public meta::IClassOperation {
public:
    std::vector<persistence::IdSupport*> found;

    void visitString(const meta::IStringClass&, void*) override {}
    void visitPrimitive(const meta::IPrimitiveClass&, void*) override {}

    void visitPointer(const meta::IXPClass& descriptor, void* pointer) override {
        const std::shared_ptr<void> target = descriptor.get(pointer);
        if (!target) return;
        const meta::IAggregateClass& record = odbc_persistence::pointeeRecord(descriptor);
        // Marking the target before descending notes a shared object once and ends a cycle of
        // pointers. Independent records are not entered, so forgetKeys leaves their keys alone.
        if (odbc_persistence::isIndependent(record) || !seen_.insert(target.get()).second) return;
        record.accept(*this, target.get());
    }

    void visitContainer(const meta::IContainerClass& descriptor, void* container) override {
        for (const auto elements = descriptor.newIterator(container); elements->hasNext();)
            descriptor.getElementClass().accept(*this, elements->next());
    }

    void visitAggregate(const meta::IAggregateClass& descriptor, void* object) override {
        if (&descriptor == &persistence::IdSupportClass::instance()) {
            auto* keyed = static_cast<persistence::IdSupport*>(object);
            if (keyed->peekId() == 0) found.push_back(keyed);
            return;
        }
        // The address must be the ancestor's own, as the static_cast above relies on it once the
        // walk reaches IdSupport.
        for (const auto& ancestor : descriptor.getAncestors())
            ancestor->getClass().accept(*this, ancestor->cast(object));
        for (const auto& [name, field] : descriptor.getFields())
            field->getClass().accept(*this, field->getAddress(object));
    }

private:
    std::unordered_set<const void*> seen_;
};

}  // namespace

OrderCopies::OrderCopies(std::shared_ptr<pvn::Order> order) : order_(std::move(order)) {
    KeylessObjects walk;
    // The parameter has been moved from and is empty by now, so the walk starts from order_.
    pvn::OrderClass::instance().accept(walk, order_.get());
    keyless_ = std::move(walk.found);
}

void OrderCopies::forgetKeys() {
    for (persistence::IdSupport* object : keyless_) object->setId(0);
}

void OrderCopies::storeCopy(Tavrin::ApplicationData& data) {
    forgetKeys();
    odbc::Connection& connection = data.getDataConnection();
    const auto registry = std::make_shared<persistence::WeakControlledValueRegistry>();
    odbc::writeToDatabase(connection, [&] {
        odbc_persistence::OutputODBCSerializer serializer(connection, registry, nullptr);
        // SPClass describes the shared pointer, so it gets the address of order_, not of the order
        // as in the constructor.
        odbc_persistence::saveValue(meta::SPClass<pvn::OrderClass>::instance(), serializer, &order_);
    });
}

}  // namespace qz::bench
