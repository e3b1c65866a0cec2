/*
 * Passes a container and its descriptor to the operation's visitContainer.
 */
#include "meta/container_class.h"

namespace qz::meta {

void IContainerClass::accept(IClassOperation& operation, void* object) const {
    operation.visitContainer(*this, object);
}

}  // namespace qz::meta
