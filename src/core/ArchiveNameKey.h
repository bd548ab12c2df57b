#pragma once

#include <string>
#include <string_view>

namespace tappino {

// The key under which two archive member names count as the same name: canonical composition (NFC),
// then lower-casing with the root locale. The text must be valid UTF-8.
std::string archiveNameKey(std::string_view utf8);

}  // namespace tappino
