/*
 * Passes a pointer and its descriptor to the operation's visitPointer.
 */
#include "meta/pointer_class.h"

namespace qz::meta {

void IXPClass::accept(IClassOperation& operation, void* object) const {
    operation.visitPointer(*this, object);
}

}  // namespace qz::meta
