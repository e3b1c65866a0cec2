#include "tools/property_file.h"

#include <stdexcept>

namespace qz::tools {

// The XML persistence format comes with its own library; until it is linked
// in, the settings live in memory only.
void readPropertyFile(const std::wstring&, PropertyMap&) {
    throw std::runtime_error("settings file format not available");
}

void writePropertyFile(const std::wstring&, const PropertyMap&) {
    throw std::runtime_error("settings file format not available");
}

}  // namespace qz::tools
