#pragma once
// The settings file: the XML persistence form of one string map, the named
// value "properties".
#include <map>
#include <string>

namespace qz::tools {

using PropertyMap = std::map<std::wstring, std::wstring>;

// Adds the file's entries to properties (present keys keep their values);
// throws when the file is missing or malformed.
void readPropertyFile(const std::wstring& fileName, PropertyMap& properties);
// Writes to a temporary file beside it and renames that over the file, so
// a failed write never loses the settings already saved.
void writePropertyFile(const std::wstring& fileName, const PropertyMap& properties);

}  // namespace qz::tools
