#pragma once

#include <string_view>

namespace tappino {

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
// no truncated or stray continuation bytes. Names from archives are bytes; anything else is refused.
bool isStrictUtf8(std::string_view bytes);

}  // namespace tappino
