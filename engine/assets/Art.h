#pragma once

#include "engine/render/Image.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace engine {

// Draws one procedural sprite: {"shape": "rect|roundrect|circle|triangle|diamond|hexagon|star|ring",
// "size": [w, h], "fill", "fill2" (bottom colour of a vertical gradient), "outline", "outlineWidth",
// "corner", "rotation" (degrees), "label": {"text", "color", "size"}}. Nothing, with a logged error
// naming `where`, when the description does not fit.
std::optional<Image> DrawArt(const nlohmann::json& description, const std::string& where);

// Places images on one sheet; gives each image's top-left corner, or nothing when they do not
// fit a 4096 x 4096 sheet.
struct Packing {
    int width = 0;
    int height = 0;
    std::vector<std::pair<int, int>> positions;
};
std::optional<Packing> PackImages(const std::vector<const Image*>& images, int padding);

} // namespace engine
