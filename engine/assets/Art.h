#pragma once

#include "engine/render/Image.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace engine {

// Draws one procedural sprite of "size": [w, h] whole pixels. The picture is either one shape described
// by the sprite itself or "layers": a list of shapes composited in order. A shape has "shape"
// (rect|roundrect|capsule|circle|ring|triangle|diamond|hexagon|star|polygon|line), "size" (defaults to
// the sprite's), "offset" of its centre from the sprite's centre (pixels, y down), "rotation" (degrees,
// counter-clockwise), "fill", "fill2" (far colour of the "gradient": vertical|horizontal|radial),
// "outline", "outlineWidth", "corner", "mode" (over|inside: only on what is already drawn|erase).
// Shape extras: ring "thickness" and "arc": [from, to] degrees; star "corners", "inner" ratio; polygon
// and line "points": [[x, y], ...] around the centre (y down); line "width". A sprite may carry a
// "label": {"text", "color", "size"} drawn on top. Nothing, with a logged error naming `where`, when the
// sprite does not fit; a layer that does not fit is logged and left out.
std::optional<Image> DrawArt(const nlohmann::json& description, const std::string& where);

// Places images on one sheet; gives each image's top-left corner, or nothing when they do not
// fit a 4096 x 4096 sheet.
struct Packing {
    int width = 0;
    int height = 0;
    std::vector<std::pair<int, int>> positions;
};
std::optional<Packing> PackImages(const std::vector<const Image*>& images, int padding);

// Repeats the outermost pixels of the picture placed at (x, y, width, height) on `sheet` `by` pixels
// outwards into its padding, so a sampler that strays past the rectangle (rounded texture
// coordinates, a scaled blit) reads the picture's own edge instead of a transparent seam.
void ExtrudeEdges(Image& sheet, int x, int y, int width, int height, int by);

} // namespace engine
