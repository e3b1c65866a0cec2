#pragma once
// A record (and everything it reaches) as it stood when the snapshot was
// taken, to be read back into the same live objects: a dialog the user
// cancels leaves the record as it was, for every page that holds it.
#include <memory>
#include <sstream>
#include <vector>

#include "meta/pointer_class.h"
#include "persistence/value_registry.h"

namespace qz::Tavrin {

class PointerSnapshot {
public:
    // pointer: a shared pointer of the descriptor's kind. registry: the
    // application's registry of live objects, which learns the objects the
    // snapshot writes or makes again that it has none of; not empty.
    PointerSnapshot(const meta::IXPClass& descriptor, void* pointer,
                    std::shared_ptr<persistence::WeakControlledValueRegistry> registry);
    // Reads the snapshot back into the object pointer points to, and into
    // the very objects it reached when taken: never into another copy of one
    // of their rows that the registry holds by now (a record read anew keeps
    // what was read). The other records stored on their own that it reaches
    // (a material, a machine) are only linked, with all they own (a part
    // record's part scheme, a machine's trims): they may have been read
    // anew or stored since, and the snapshot's values of them are older.
    void restore(void* pointer);

private:
    const meta::IXPClass& descriptor_;
    std::shared_ptr<persistence::WeakControlledValueRegistry> registry_;
    // The objects written, by class and key: the snapshot's cache.
    std::shared_ptr<persistence::WeakControlledValueRegistry> written_;
    // The other records stored on their own that it reached when taken.
    std::vector<std::shared_ptr<void>> otherRecords_;
    std::shared_ptr<std::stringstream> stream_;
};

template <class C>
class RecordSnapshot {
public:
    using Record = typename C::Type;

    RecordSnapshot(std::shared_ptr<Record> record,
                   std::shared_ptr<persistence::WeakControlledValueRegistry> registry)
        : record_(std::move(record)),
          snapshot_(meta::SPClass<C>::instance(), &record_, std::move(registry)) {}

    void restore() {
        std::shared_ptr<Record> same = record_;
        snapshot_.restore(&same);
    }

private:
    std::shared_ptr<Record> record_;
    PointerSnapshot snapshot_;
};

}  // namespace qz::Tavrin
