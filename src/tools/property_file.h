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
// a failed write never loses the settings already saved. A symbolic link
// is followed: its target is replaced, the link stays.
void writePropertyFile(const std::wstring& fileName, const PropertyMap& properties);

// Whether a file stands at fileName, through its links: a dangling link
// holds no settings yet.
bool propertyFileExists(const std::wstring& fileName);
// Renames the file (the target of a link) to the same name with ".bad"
// appended, replacing an older one, so that the next save cannot
// overwrite settings that did not read; returns the new name. Throws
// std::runtime_error when the rename fails.
std::wstring setPropertyFileAside(const std::wstring& fileName);

}  // namespace qz::tools
