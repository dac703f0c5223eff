#pragma once

#include "engine/core/Result.h"

#include <string>
#include <string_view>

namespace engine {

// Standard Base64 (RFC 4648 alphabet, "=" padding), as game-server bodies carry binary data.
std::string Base64Encode(std::string_view bytes);
// Fails for text that is not Base64 (a character outside the alphabet, wrong length or padding).
Result<std::string> Base64Decode(std::string_view text);

} // namespace engine
