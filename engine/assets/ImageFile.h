#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Decodes PNG (or any format the image library reads) from memory; nothing when it cannot.
std::optional<Image> DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& where);

} // namespace engine
