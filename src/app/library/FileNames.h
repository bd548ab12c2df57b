#pragma once

#include <string>

namespace tappino {

// The last component of a path, ignoring trailing slashes ("a/b/" gives "b").
std::string lastPathComponent(const std::string& path);
// A file name without its last extension ("a.b.wav" gives "a.b"; ".wav" and "noext" stay as they are).
std::string stemOf(const std::string& fileName);
// The text after the last "." of the last component, lower-cased (ASCII); empty when there is none.
std::string lowerAsciiExtension(const std::string& path);

}  // namespace tappino
