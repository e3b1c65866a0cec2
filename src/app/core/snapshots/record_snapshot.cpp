#include "app/core/snapshots/record_snapshot.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/snapshots/cached_output_stream_serializer.h"
#include "app/core/snapshots/kept_records.h"
#include "app/core/snapshots/refresh_stream_serializer.h"
#include "meta/class_registry.h"

namespace qz::Tavrin {

namespace {
// Class names are written: the graph holds objects of derived classes.
constexpr bool staticTypes = false;
}  // namespace

PointerSnapshot::PointerSnapshot(const meta::IXPClass& descriptor, void* pointer,
                                 std::shared_ptr<persistence::WeakControlledValueRegistry> registry)
    : descriptor_(descriptor),
      registry_(std::move(registry)),
      written_(std::make_shared<persistence::WeakControlledValueRegistry>()),
      stream_(std::make_shared<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary)) {
    if (!registry_) throw std::invalid_argument("PointerSnapshot: no registry of live objects");
    CachedOutputStreamSerializer writer(nullptr, stream_, staticTypes, written_);
    descriptor_.accept(writer, pointer);
    registry_->addMissing(*written_);
    // The other records it reaches are held while the snapshot lives: the
    // restore only links them, and one dropped meanwhile (its line deleted
    // in the dialog) would come back made from the snapshot's older bytes.
    const RefreshStreamSerializer::Keeps kept = keepsOtherRecords(descriptor_.get(pointer).get());
    written_->forEachLive([&](const std::wstring& typeName, std::shared_ptr<void> object) {
        if (kept(meta::ClassRegistry::instance().findClass(typeName), object.get()))
            otherRecords_.push_back(std::move(object));
    });
}

void PointerSnapshot::restore(void* pointer) {
    stream_->clear();
    stream_->seekg(0);
    // Held while reading: the containers are emptied before they are read
    // back, and an object held only through them would die and come back as
    // a copy that no stored row was read into.
    std::vector<std::shared_ptr<void>> alive;
    written_->forEachLive(
        [&alive](const std::wstring&, std::shared_ptr<void> object) { alive.push_back(std::move(object)); });
    RefreshStreamSerializer reader(nullptr, stream_, staticTypes, written_);
    reader.keepLive(keepsOtherRecords(descriptor_.get(pointer).get()));
    descriptor_.accept(reader, pointer);
    registry_->addMissing(*written_);
}

}  // namespace qz::Tavrin
