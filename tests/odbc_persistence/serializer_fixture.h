#pragma once
// What every test of the database serializers does: save, load and delete
// one object graph in a transaction of its own, with the program's registry
// of live objects, and read the statements the log shows.
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "meta/pointer_class.h"
#include "odbc/transaction.h"
#include "odbc_persistence/delete_serializer.h"
#include "odbc_persistence/input_serializer.h"
#include "odbc_persistence/output_serializer.h"
#include "persistence/value_registry.h"

namespace qz::odbc_persistence::testing {

template <class Backend>
class SerializerTest : public DatabaseTest<Backend> {
protected:
    // One save in a transaction of its own.
    template <class C>
    void save(std::shared_ptr<typename C::Type> object) {
        odbc::Transaction transaction(*this->connection);
        OutputODBCSerializer serializer(*this->connection, live, nullptr);
        saveValue(meta::SPClass<C>::instance(), serializer, &object);
        transaction.commit();
    }

    template <class C>
    std::shared_ptr<typename C::Type> load(
        std::int32_t key, std::shared_ptr<persistence::WeakControlledValueRegistry> registry) {
        InputODBCSerializer serializer(*this->connection, std::move(registry), nullptr);
        std::shared_ptr<typename C::Type> result;
        loadValue(meta::SPClass<C>::instance(), serializer, key, &result);
        return result;
    }

    // Loaded in a registry of its own: every object is read from its rows.
    template <class C>
    std::shared_ptr<typename C::Type> loadFresh(std::int32_t key) {
        return load<C>(key, std::make_shared<persistence::WeakControlledValueRegistry>());
    }

    // One deletion in a transaction of its own.
    template <class C>
    void remove(std::int32_t key) {
        odbc::Transaction transaction(*this->connection);
        DeleteODBCSerializer serializer(*this->connection, live, nullptr);
        deleteValue(meta::SPClass<C>::instance(), serializer, key);
        transaction.commit();
    }

    // The program's registry of live objects.
    std::shared_ptr<persistence::WeakControlledValueRegistry> live =
        std::make_shared<persistence::WeakControlledValueRegistry>();
};

}  // namespace qz::odbc_persistence::testing
