#pragma once

#include "engine/core/Result.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decodes PNG (or any format the image library reads) from memory; fails, logged, when it cannot.
Result<Image> DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& where);

} // namespace engine
