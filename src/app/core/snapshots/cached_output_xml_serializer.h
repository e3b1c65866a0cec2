#pragma once
// The XML persistence writer that also enters every object it reaches
// through a pointer into a shared cache of live objects, by its dynamic
// class's type name and key (objects without a key get one now). The
// document written is exactly that of the base writer.
#include <memory>

#include "persistence/value_registry.h"
#include "xml_persistence/output_xml_serializer.h"

namespace qz::Tavrin {

class CachedOutputXMLSerializer : public xml_persistence::OutputXMLSerializer {
public:
    // cache may be empty: the serializer then only writes.
    CachedOutputXMLSerializer(std::shared_ptr<persistence::IValueRegistry> callerRegistry,
                              std::shared_ptr<persistence::WeakControlledValueRegistry> cache);
    // Writes into sink instead of a DOM of its own.
    CachedOutputXMLSerializer(std::shared_ptr<persistence::IValueRegistry> callerRegistry,
                              std::shared_ptr<persistence::WeakControlledValueRegistry> cache,
                              xml_tools::ElementSink& sink);
    ~CachedOutputXMLSerializer() override;

    void visitPointer(const meta::IXPClass& descriptor, void* object) override;

protected:
    std::shared_ptr<persistence::WeakControlledValueRegistry> cache;
};

}  // namespace qz::Tavrin
