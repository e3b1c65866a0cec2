#pragma once
// The common base of the database serializers: the connection they run on
// and the application's registry of live objects. Each serializer serves one
// save, load or delete and walks the graph with visiting contexts of its own
// kind as the object argument.
#include <memory>

#include "odbc/connection.h"
#include "persistence/serializer.h"
#include "persistence/value_registry.h"

namespace qz::odbc_persistence {

class IODBCSerializer : public persistence::ISerializer {
public:
    // liveRegistry and callerRegistry may be empty.
    IODBCSerializer(odbc::Connection& connection,
                    std::shared_ptr<persistence::WeakControlledValueRegistry> liveRegistry,
                    std::shared_ptr<persistence::IValueRegistry> callerRegistry)
        : ISerializer(std::move(callerRegistry)),
          connection(connection),
          liveRegistry(std::move(liveRegistry)) {}

protected:
    ~IODBCSerializer() = default;

    odbc::Connection& connection;
    std::shared_ptr<persistence::WeakControlledValueRegistry> liveRegistry;
};

}  // namespace qz::odbc_persistence
