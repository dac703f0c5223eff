#pragma once

#include "engine/render/Image.h"

#include <glm/glm.hpp>

#include <string_view>

namespace engine {

// White text on a clear background, one line per "\n". Glyphs missing from the Latin font come
// from the Chinese one. Empty when no font could be found (logged once).
Image RasterizeText(std::string_view utf8, int pixelSize);
glm::ivec2 MeasureTextPixels(std::string_view utf8, int pixelSize);

} // namespace engine
