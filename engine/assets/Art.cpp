/*
 * Turns a JSON description into an RGBA image and offers two helpers for placing images on a
 * shared sheet. DrawArt checks the sprite's size, has ParseLayer turn each shape into a Layer, and
 * then Paint blends the layers in list order into one float Canvas. Coverage comes from a signed
 * distance per pixel, which gives smooth edges without supersampling. Flatten converts the canvas
 * to bytes and must run before DrawLabel, which works on the finished Image. PackImages and
 * ExtrudeEdges share no state with the drawing: one picks positions, the other fills the padding
 * around an image already copied into a sheet.
 */
#include "engine/assets/Art.h"

#include "engine/core/Log.h"
#include "engine/render/Color.h"
#include "engine/render/TextRaster.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace engine {

namespace {

// Limits each side of a sprite and also the width of a line.
constexpr int kMaxSide = 2048;
// The largest sheet PackImages will lay out, in either direction.
constexpr int kSheetLimit = 4096;
constexpr size_t kMaxLayers = 64;
constexpr size_t kMaxPoints = 64;
// Applied by Pair to each component, so it bounds sizes, offsets, points and also arc angles in
// degrees.
constexpr float kMaxExtent = 4096.0f;
constexpr float kPi = std::numbers::pi_v<float>;

// The distance functions run for every pixel of every layer; they take plain floats so that unoptimised
// builds stay quick too.
float BoxDistance(float px, float py, float hx, float hy, float radius) {
    // Taking absolute values folds the box into one quadrant. The box is shrunk by the radius and
    // the result lowered by it again, which rounds the corners. With half sizes 10 and radius 4,
    // the point (10, 10) gives q = (4, 4) and 5.66 - 4 = 1.66, so the square corner lies outside.
    const float qx = std::abs(px) - hx + radius;
    const float qy = std::abs(py) - hy + radius;
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign starts as
// outside and flips at each edge crossed by a horizontal ray, so overlapping parts of an outline
// follow the even-odd rule. Needs at least one point, as v[0] is read at once.
float PolygonDistance(float px, float py, const std::vector<glm::vec2>& v) {
    float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = px - v[i].x, wy = py - v[i].y;
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // An edge counts when its lower end is at or below the point and its upper end strictly
        // above. The half-open range makes a ray through a shared corner count that corner once
        // rather than twice.
        const bool c1 = py >= v[i].y, c2 = py<v[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

float SegmentDistance(float px, float py, glm::vec2 a, glm::vec2 b) {
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float wx = px - a.x, wy = py - a.y;
    const float length2 = ex * ex + ey * ey;
    // Two equal points would divide by zero; t = 0 then measures the distance to the point itself,
    // so a repeated point in a line draws a dot.
    const float t = length2 > 0.0f ? std::clamp((wx * ex + wy * ey) / length2, 0.0f, 1.0f) : 0.0f;
    const float dx = wx - ex * t, dy = wy - ey * t;
    return std::sqrt(dx * dx + dy * dy);
}

// Measures in a space where the ellipse is a unit circle and scales back by the shorter half. The
// zero line is exact, but away from it the result is exact only for circles: with half sizes 20
// and 10, the point (22, 0) gives 0.1 * 10 = 1 although it is 2 away.
float EllipseDistance(float px, float py, glm::vec2 half) {
    const float ux = px / half.x, uy = py / half.y;
    return (std::sqrt(ux * ux + uy * uy) - 1.0f) * std::min(half.x, half.y);
}

// Starts at the top and runs counterclockwise with y up. A positive innerRatio doubles the points
// and pulls the odd ones inwards, so five corners become ten points 36 degrees apart; zero gives a
// plain polygon.
std::vector<glm::vec2> RegularPolygon(glm::vec2 half, int corners, float innerRatio) {
    std::vector<glm::vec2> points;
    const int count = innerRatio > 0.0f ? corners * 2 : corners;
    for (int i = 0; i < count; ++i) {
        const float angle = kPi * 0.5f + 2.0f * kPi * i / count;
        const float r = (innerRatio > 0.0f && i % 2 == 1) ? innerRatio : 1.0f;
        points.push_back({std::cos(angle) * half.x * r, std::sin(angle) * half.y * r});
    }
    return points;
}

enum class Kind { Rect, RoundRect, Capsule, Circle, Ring, Polygon, Line };
enum class Gradient { Vertical, Horizontal, Radial };
// Over blends on top, Inside recolours what is already there without changing its alpha, and Erase
// fades it out. The last two depend on the layers before them and do nothing on an empty canvas.
enum class Mode { Over, Inside, Erase };

// Shapes are measured in a frame centred on the layer with y pointing up; negative distance is inside.
struct Shape {
    Kind kind = Kind::Rect;
    glm::vec2 half{};
    // Rounding radius for a roundrect; a ring without its own thickness uses it as the default
    // thickness.
    float corner = 0.0f;
    float thickness = 0.0f;
    float width = 0.0f;
    // False for a ring that closes on itself, which then skips the angle test and the caps. The
    // two angles are in radians.
    bool arc = false;
    float arcFrom = 0.0f;
    float arcTo = 0.0f;
    std::vector<glm::vec2> points;

    // Expects a point already turned into the layer's frame. A line is the one kind that leaves
    // the switch, to be measured as a chain of segments.
    float Distance(float px, float py) const {
        switch (kind) {
        case Kind::Rect:
            return BoxDistance(px, py, half.x, half.y, 0.0f);
        case Kind::RoundRect:
            // Capped at the shorter half, since a larger radius would shrink the inner box below
            // nothing. The capsule uses that cap as its radius.
            return BoxDistance(px, py, half.x, half.y, std::min(corner, std::min(half.x, half.y)));
        case Kind::Capsule:
            return BoxDistance(px, py, half.x, half.y, std::min(half.x, half.y));
        case Kind::Circle:
            return EllipseDistance(px, py, half);
        case Kind::Ring:
            return RingDistance(px, py);
        case Kind::Polygon:
            return PolygonDistance(px, py, points);
        case Kind::Line:
            break;
        }
        // Reading two points here relies on Points having demanded at least two for a line. Taking
        // the nearest segment and subtracting half the width gives round joins and round ends.
        float d = SegmentDistance(px, py, points[0], points[1]);
        for (size_t i = 2; i < points.size(); ++i) {
            d = std::min(d, SegmentDistance(px, py, points[i - 1], points[i]));
        }
        return d - width * 0.5f;
    }

    float RingDistance(float px, float py) const {
        if (arc) {
            // Dividing by the half sizes gives the ellipse's own parameter angle, the same kind of
            // angle the caps below are placed with.
            float angle = std::atan2(py / half.y, px / half.x);
            // atan2 answers within -180..180 degrees, so an angle below arcFrom gains full turns
            // before it is compared. For an arc from 90 to 270, a point at -100 becomes 260 and
            // counts as part of the arc.
            while (angle < arcFrom) {
                angle += 2.0f * kPi;
            }
            if (angle > arcTo) {
                // Round caps close the open ends.
                const float mx = half.x - thickness * 0.5f, my = half.y - thickness * 0.5f;
                const float ax = px - std::cos(arcFrom) * mx, ay = py - std::sin(arcFrom) * my;
                const float bx = px - std::cos(arcTo) * mx, by = py - std::sin(arcTo) * my;
                return std::sqrt(std::min(ax * ax + ay * ay, bx * bx + by * by)) - thickness * 0.5f;
            }
        }
        // The larger of two distances: past the outer edge, or into the hole. For a circle of
        // radius 20 and thickness 5, radius 17 gives max(-3, -2) = -2, inside, while radius 12
        // gives max(-8, 3) = 3, outside.
        const float d = EllipseDistance(px, py, half);
        return std::max(d, -d - thickness);
    }
};

struct Layer {
    Shape shape;
    glm::vec2 centre{}; // from the sprite's centre, y up
    // Cosine and sine of the rotation, worked out once at parsing so that Paint need not do it per
    // pixel.
    float cosine = 1.0f;
    float sine = 0.0f;
    Color fill;
    Color fill2;
    Color outline;
    float outlineWidth = 0.0f;
    Gradient gradient = Gradient::Vertical;
    Mode mode = Mode::Over;
};

// A parsed layer, or why it cannot be drawn.
struct Parsed {
    std::optional<Layer> layer;
    std::string problem;
};

// A missing key gives the fallback, while a present but unusable value gives nullopt, so callers
// can refuse a mistake instead of hiding it behind the default. Text follows the same rule.
std::optional<float> Number(const nlohmann::json& description, const char* key, float fallback) {
    auto it = description.find(key);
    if (it == description.end()) {
        return fallback;
    }
    // Finiteness is tested after narrowing to float, because a large JSON number can be finite as
    // a double and infinite as a float.
    if (!it->is_number() || !std::isfinite(it->get<float>())) {
        return std::nullopt;
    }
    return it->get<float>();
}

std::optional<glm::vec2> Pair(const nlohmann::json& json) {
    if (!json.is_array() || json.size() != 2 || !json[0].is_number() || !json[1].is_number()) {
        return std::nullopt;
    }
    const glm::vec2 value{json[0].get<float>(), json[1].get<float>()};
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || std::abs(value.x) > kMaxExtent ||
        std::abs(value.y) > kMaxExtent) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> Text(const nlohmann::json& description, const char* key, const char* fallback) {
    auto it = description.find(key);
    if (it == description.end()) {
        return fallback;
    }
    if (!it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// More lenient than Number and Text: a bad colour is logged and replaced, and the layer is still
// drawn.
Color ColorOr(const nlohmann::json& description, const char* key, Color fallback, const std::string& where) {
    auto it = description.find(key);
    if (it == description.end()) {
        return fallback;
    }
    if (auto color = ParseColor(*it)) {
        return *color;
    }
    log::Warning("art {}: {} is not a colour", where, key);
    return fallback;
}

// Points are written with y down, like pixels; the shape frame has y up.
std::optional<std::vector<glm::vec2>> Points(const nlohmann::json& description, size_t least) {
    auto it = description.find("points");
    if (it == description.end() || !it->is_array() || it->size() < least || it->size() > kMaxPoints) {
        return std::nullopt;
    }
    std::vector<glm::vec2> points;
    for (const auto& entry : *it) {
        auto point = Pair(entry);
        // One bad entry refuses the whole list, since leaving a point out would silently change
        // the outline.
        if (!point) {
            return std::nullopt;
        }
        points.push_back({point->x, -point->y});
    }
    return points;
}

// Returns an empty string on success and otherwise the reason for refusal. Reads half and corner,
// so both must be set beforehand, and replaces half for polygons and lines.
std::string MakeShape(const nlohmann::json& description, const std::string& kind, Shape& shape) {
    const glm::vec2 half = shape.half;
    if (kind == "rect") {
        shape.kind = Kind::Rect;
    } else if (kind == "roundrect") {
        shape.kind = Kind::RoundRect;
    } else if (kind == "capsule") {
        shape.kind = Kind::Capsule;
    } else if (kind == "circle") {
        shape.kind = Kind::Circle;
    } else if (kind == "ring") {
        shape.kind = Kind::Ring;
        // Without a thickness or corner, a ring is 30% of its shorter half: a 100x60 layer has
        // half sizes 50 and 30 and gets a thickness of 9.
        const float fallback = shape.corner > 0.0f ? shape.corner : std::min(half.x, half.y) * 0.3f;
        auto thickness = Number(description, "thickness", fallback);
        if (!thickness) {
            return "thickness must be a number";
        }
        shape.thickness = std::clamp(*thickness, 1.0f, std::min(half.x, half.y));
        if (auto arc = description.find("arc"); arc != description.end()) {
            auto range = Pair(*arc);
            if (!range || range->y <= range->x) {
                return "arc must be [from, to] in degrees with from below to";
            }
            // A range of 360 degrees or more is drawn as a full ring, without open ends.
            shape.arc = range->y - range->x < 360.0f;
            shape.arcFrom = glm::radians(range->x);
            shape.arcTo = glm::radians(range->y);
        }
    } else if (kind == "triangle") {
        shape.kind = Kind::Polygon;
        shape.points = {{-half.x, -half.y}, {half.x, -half.y}, {0.0f, half.y}};
    } else if (kind == "diamond") {
        shape.kind = Kind::Polygon;
        shape.points = {{0.0f, half.y}, {half.x, 0.0f}, {0.0f, -half.y}, {-half.x, 0.0f}};
    } else if (kind == "hexagon") {
        shape.kind = Kind::Polygon;
        shape.points = RegularPolygon(half, 6, 0.0f);
    } else if (kind == "star") {
        auto corners = Number(description, "corners", 5.0f);
        auto inner = Number(description, "inner", 0.45f);
        if (!corners || !inner || *corners < 3.0f || *corners > 32.0f || *inner <= 0.0f || *inner > 1.0f) {
            return "a star needs 3..32 corners and an inner ratio in (0, 1]";
        }
        shape.kind = Kind::Polygon;
        // The cast drops any fraction, so 5.9 corners make a five-pointed star.
        shape.points = RegularPolygon(half, static_cast<int>(*corners), *inner);
    } else if (kind == "polygon" || kind == "line") {
        const bool line = kind == "line";
        auto points = Points(description, line ? 2 : 3);
        if (!points) {
            return fmt::format("a {} needs {}..{} points [x, y]", kind, line ? 2 : 3, kMaxPoints);
        }
        auto width = Number(description, "width", 2.0f);
        if (line && (!width || *width <= 0.0f || *width > kMaxSide)) {
            return "a line needs a width in (0, 2048]";
        }
        shape.kind = line ? Kind::Line : Kind::Polygon;
        shape.width = line ? *width : 0.0f;
        shape.points = std::move(*points);
        // The gradient spans the points' own box.
        shape.half = glm::vec2(shape.width * 0.5f);
        // The box stays symmetric about the layer's centre because it grows by absolute
        // coordinates. A line of width 4 from (0, 0) to (30, 0) gets half sizes (32, 2). Paint
        // skips pixels outside this box, so it has to include the stroke's width; the layer's own
        // size no longer matters.
        for (glm::vec2 point : shape.points) {
            shape.half = glm::max(shape.half, glm::abs(point) + glm::vec2(shape.width * 0.5f));
        }
    } else {
        return "unknown shape " + kind;
    }
    return {};
}

// Fills in either the layer or the problem. Any value of the wrong type refuses the layer, except
// colours, which fall back.
Parsed ParseLayer(const nlohmann::json& description, glm::vec2 spriteSize, const std::string& where) {
    if (!description.is_object()) {
        return {std::nullopt, "a layer must be an object"};
    }
    // A layer without a size covers the whole sprite.
    glm::vec2 size = spriteSize;
    if (auto it = description.find("size"); it != description.end()) {
        auto value = Pair(*it);
        if (!value || value->x <= 0.0f || value->y <= 0.0f) {
            return {std::nullopt, "size must be [width, height] within 1..4096"};
        }
        size = *value;
    }
    glm::vec2 offset{};
    if (auto it = description.find("offset"); it != description.end()) {
        auto value = Pair(*it);
        if (!value) {
            return {std::nullopt, "offset must be [x, y] within 4096 of the centre"};
        }
        offset = *value;
    }
    auto outlineWidth = Number(description, "outlineWidth", 0.0f);
    auto corner = Number(description, "corner", 0.0f);
    auto rotation = Number(description, "rotation", 0.0f);
    if (!outlineWidth || !corner || !rotation) {
        return {std::nullopt, "outlineWidth, corner and rotation must be numbers"};
    }
    Layer layer;
    // Half and corner have to be in place before MakeShape, which derives the other measurements
    // from them.
    layer.shape.half = size * 0.5f;
    layer.shape.corner = std::max(0.0f, *corner);
    const auto kind = Text(description, "shape", "rect");
    const auto gradient = Text(description, "gradient", "vertical");
    const auto mode = Text(description, "mode", "over");
    if (!kind || !gradient || !mode) {
        return {std::nullopt, "shape, gradient and mode must be words"};
    }
    if (std::string problem = MakeShape(description, *kind, layer.shape); !problem.empty()) {
        return {std::nullopt, problem};
    }
    // Offsets are written with y down, so the sign flips for the y-up frame. Positive rotations,
    // in degrees, turn the shape counterclockwise.
    layer.centre = {offset.x, -offset.y};
    layer.cosine = std::cos(glm::radians(*rotation));
    layer.sine = std::sin(glm::radians(*rotation));
    layer.outlineWidth = std::clamp(*outlineWidth, 0.0f, 64.0f);
    layer.fill = ColorOr(description, "fill", Color::White(), where);
    // Falling back to the parsed fill makes a layer without fill2 a flat colour whatever its
    // gradient.
    layer.fill2 = ColorOr(description, "fill2", layer.fill, where);
    layer.outline = ColorOr(description, "outline", Color::Black(), where);
    if (*gradient == "horizontal") {
        layer.gradient = Gradient::Horizontal;
    } else if (*gradient == "radial") {
        layer.gradient = Gradient::Radial;
    } else if (*gradient != "vertical") {
        return {std::nullopt, "gradient must be vertical, horizontal or radial"};
    }
    if (*mode == "inside") {
        layer.mode = Mode::Inside;
    } else if (*mode == "erase") {
        layer.mode = Mode::Erase;
    } else if (*mode != "over") {
        return {std::nullopt, "mode must be over, inside or erase"};
    }
    return {std::move(layer), {}};
}

// Premultiplied colour being built up layer by layer.
struct Canvas {
    // Pixels are stored row by row from the top, and Paint and Flatten index them the same way.
    int width;
    int height;
    std::vector<glm::vec4> pixels;
};

// Gradient position of a pixel: vertical and horizontal gradients count pixel rows and columns from the
// layer box's top-left; a radial one runs from the layer's centre to its edge.
float GradientAt(const Layer& layer, float lx, float ly, int x, int y, glm::vec2 topLeft) {
    // Dividing by extent - 1 gives the first row exactly 0 and the last exactly 1: ten rows run y
    // / 9. A box of one pixel or less returns 0 to avoid dividing by zero. Vertical and horizontal
    // gradients use canvas pixels and so ignore rotation, while the radial one uses the turned
    // coordinates.
    const glm::vec2 extent = layer.shape.half * 2.0f;
    switch (layer.gradient) {
    case Gradient::Vertical:
        return extent.y > 1.0f ? std::clamp((y - topLeft.y) / (extent.y - 1.0f), 0.0f, 1.0f) : 0.0f;
    case Gradient::Horizontal:
        return extent.x > 1.0f ? std::clamp((x - topLeft.x) / (extent.x - 1.0f), 0.0f, 1.0f) : 0.0f;
    case Gradient::Radial:
        break;
    }
    const float ux = lx / layer.shape.half.x, uy = ly / layer.shape.half.y;
    return std::clamp(std::sqrt(ux * ux + uy * uy), 0.0f, 1.0f);
}

// Works backwards from pixels to shape: each pixel centre is turned into the layer's frame,
// measured, and blended by its coverage.
void Paint(Canvas& canvas, const Layer& layer) {
    const float middleX = canvas.width * 0.5f, middleY = canvas.height * 0.5f;
    const glm::vec2 half = layer.shape.half;
    const float cosine = layer.cosine, sine = layer.sine;
    // Every shape lies within its box of `half`; only pixels near that box, turned, can be touched.
    const float reachX = std::abs(cosine) * half.x + std::abs(sine) * half.y + 1.0f;
    const float reachY = std::abs(sine) * half.x + std::abs(cosine) * half.y + 1.0f;
    // Corner of the unturned box, which the vertical and horizontal gradients count from.
    const glm::vec2 topLeft{middleX + layer.centre.x - half.x, middleY - layer.centre.y - half.y};
    // Clipping to the canvas lets a layer hang over the edge; one entirely outside leaves an empty
    // range and paints nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(middleX + layer.centre.x - reachX)));
    const int x1 = std::min(canvas.width, static_cast<int>(std::ceil(middleX + layer.centre.x + reachX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(middleY - layer.centre.y - reachY)));
    const int y1 = std::min(canvas.height, static_cast<int>(std::ceil(middleY - layer.centre.y + reachY)));
    for (int y = y0; y < y1; ++y) {
        const float qy = middleY - (y + 0.5f) - layer.centre.y;
        glm::vec4* row = canvas.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(canvas.width);
        // A vertical gradient has one colour per row, so it is worked out once here; the zeros
        // passed for the other coordinates are not read in that case.
        const bool rowShade = layer.gradient == Gradient::Vertical;
        const Color rowFill =
            rowShade ? Lerp(layer.fill, layer.fill2, GradientAt(layer, 0.0f, 0.0f, 0, y, topLeft))
                     : layer.fill;
        for (int x = x0; x < x1; ++x) {
            glm::vec4& px = row[x];
            if (layer.mode != Mode::Over && px.a <= 0.0f) {
                continue;
            }
            const float qx = x + 0.5f - middleX - layer.centre.x;
            // Turns the pixel by the negative angle instead of turning the shape, so the distance
            // functions can stay axis-aligned.
            const float lx = qx * cosine + qy * sine, ly = -qx * sine + qy * cosine;
            // Skips the costlier distance call for pixels outside the box. The half-pixel margin
            // keeps the soft rim of shapes that touch it.
            if (std::abs(lx) > half.x + 0.5f || std::abs(ly) > half.y + 0.5f) {
                continue;
            }
            const float d = layer.shape.Distance(lx, ly);
            // Coverage fades over one pixel across the edge: d = -0.5 gives 1, d = 0 gives 0.5 and
            // d = 0.5 gives 0.
            const float outer = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (outer <= 0.0f) {
                continue;
            }
            // Scaling all four premultiplied channels alike lowers the opacity without shifting
            // the colour. The layer's fill, its alpha included, plays no part.
            if (layer.mode == Mode::Erase) {
                px.r *= 1.0f - outer;
                px.g *= 1.0f - outer;
                px.b *= 1.0f - outer;
                px.a *= 1.0f - outer;
                continue;
            }
            // Coverage of the same shape with its edge moved inwards, so the outline grows into
            // the shape and never beyond it. With width 3, d = -1 gives 0, pure outline, and d =
            // -5 gives 1, pure fill.
            const float inner =
                layer.outlineWidth > 0.0f ? std::clamp(0.5f - (d + layer.outlineWidth), 0.0f, 1.0f) : 1.0f;
            Color c =
                rowShade ? rowFill : Lerp(layer.fill, layer.fill2, GradientAt(layer, lx, ly, x, y, topLeft));
            if (inner < 1.0f) {
                c = Lerp(layer.outline, c, inner);
            }
            const float alpha = std::clamp(c.a, 0.0f, 1.0f) * outer;
            // For Inside, the new colour is scaled by the alpha already there, which keeps the
            // pixel premultiplied while its alpha stays put. Over an alpha of 0.5, an opaque fill
            // c ends as c * 0.5 with alpha still 0.5.
            const float keep = layer.mode == Mode::Inside ? px.a : 1.0f;
            px.r = c.r * alpha * keep + px.r * (1.0f - alpha);
            px.g = c.g * alpha * keep + px.g * (1.0f - alpha);
            px.b = c.b * alpha * keep + px.b * (1.0f - alpha);
            px.a = layer.mode == Mode::Inside ? keep : alpha + px.a * (1.0f - alpha);
        }
    }
}

// Divides the colour by alpha to undo the premultiplication; otherwise soft edges would come out
// too dark. Red stored as 0.5 with alpha 0.5 becomes full red at half opacity.
Image Flatten(const Canvas& canvas) {
    Image image(canvas.width, canvas.height);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const glm::vec4& px = canvas.pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) +
                                                static_cast<size_t>(x)];
            // Also keeps the divisions below away from zero.
            if (px.a <= 0.0f) {
                continue;
            }
            std::uint8_t* out = image.At(x, y);
            out[0] = ToByte(px.r / px.a);
            out[1] = ToByte(px.g / px.a);
            out[2] = ToByte(px.b / px.a);
            out[3] = ToByte(px.a);
        }
    }
    return image;
}

// Unusable fields fall back to defaults here, so a label cannot make the sprite fail.
void DrawLabel(Image& image, const nlohmann::json& label, const std::string& where) {
    const std::string text = Text(label, "text", "").value_or("");
    // Half the sprite's height but at least 8: a height of 20 gives 10, a height of 12 gives 8.
    const float fallbackSize = static_cast<float>(std::max(8, image.height / 2));
    const int pixelSize =
        std::clamp(static_cast<int>(Number(label, "size", fallbackSize).value_or(fallbackSize)), 4, 256);
    const Color color = ColorOr(label, "color", Color::White(), where);
    Image glyphs = RasterizeText(text, pixelSize);
    // Only the alpha of the rasterised text is kept, as coverage. The colour is overwritten and
    // its alpha scales that coverage.
    for (size_t i = 0; i < glyphs.pixels.size(); i += 4) {
        glyphs.pixels[i] = ToByte(color.r);
        glyphs.pixels[i + 1] = ToByte(color.g);
        glyphs.pixels[i + 2] = ToByte(color.b);
        glyphs.pixels[i + 3] =
            static_cast<std::uint8_t>(glyphs.pixels[i + 3] * std::clamp(color.a, 0.0f, 1.0f));
    }
    image.Compose(glyphs, (image.width - glyphs.width) / 2, (image.height - glyphs.height) / 2);
}

} // namespace

// Returns nullopt, with an error logged, when the sprite as a whole is unusable. A bad entry in a
// layers list costs only that layer, so a sprite whose entries all fail still comes back, without
// any shapes.
std::optional<Image> DrawArt(const nlohmann::json& description, const std::string& where) {
    if (!description.is_object()) {
        log::Error("art {}: a sprite must be an object", where);
        return std::nullopt;
    }
    auto size = description.find("size");
    if (size == description.end() || !size->is_array() || size->size() != 2 ||
        !(*size)[0].is_number_integer() || !(*size)[1].is_number_integer()) {
        log::Error("art {}: size must be [width, height] in whole pixels", where);
        return std::nullopt;
    }
    const int width = (*size)[0].get<int>();
    const int height = (*size)[1].get<int>();
    // Checked before the canvas is allocated: at 16 bytes a pixel, the largest sprite already
    // takes 64 MiB.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        log::Error("art {}: size {}x{} is outside 1..2048", where, width, height);
        return std::nullopt;
    }
    const glm::vec2 spriteSize(width, height);
    std::vector<Layer> layers;
    if (auto list = description.find("layers"); list != description.end()) {
        if (!list->is_array() || list->empty() || list->size() > kMaxLayers) {
            log::Error("art {}: layers must be a list of 1..{} shapes", where, kMaxLayers);
            return std::nullopt;
        }
        for (size_t i = 0; i < list->size(); ++i) {
            Parsed parsed = ParseLayer((*list)[i], spriteSize, where);
            if (!parsed.layer) {
                log::Warning("art {}: layer {} left out: {}", where, i, parsed.problem);
                continue;
            }
            layers.push_back(std::move(*parsed.layer));
        }
    } else {
        // Without a list the description itself is the one layer, so its size serves both sprite
        // and shape, and a problem in it fails the sprite.
        Parsed parsed = ParseLayer(description, spriteSize, where);
        if (!parsed.layer) {
            log::Error("art {}: {}", where, parsed.problem);
            return std::nullopt;
        }
        layers.push_back(std::move(*parsed.layer));
    }

    Canvas canvas{width, height,
                  std::vector<glm::vec4>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    // List order is stacking order, with later layers on top.
    for (const Layer& layer : layers) {
        Paint(canvas, layer);
    }
    Image image = Flatten(canvas);
    // A label that is not an object is passed over without a message.
    if (auto label = description.find("label"); label != description.end() && label->is_object()) {
        DrawLabel(image, *label, where);
    }
    return image;
}
// Fills shelves from left to right and top to bottom. Positions keep the order of the input
// despite the sorting, and nullopt means the images did not fit. Nothing is copied here.
std::optional<Packing> PackImages(const std::vector<const Image*>& images, int padding) {
    Packing packing;
    packing.positions.resize(images.size());
    if (images.empty()) {
        // An empty list still gets a sheet of nonzero size.
        packing.width = packing.height = 1;
        return packing;
    }
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    // With the tallest first, the first image on a shelf sets its height and the rest waste little
    // above that. The stable sort keeps equal heights in input order, so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return images[a]->height > images[b]->height; });
    long long area = 0;
    int widest = 1;
    for (const Image* image : images) {
        area += static_cast<long long>(image->width + padding) * (image->height + padding);
        widest = std::max(widest, image->width + padding);
    }
    // Doubles the width until it holds the widest image and its square has a quarter more room
    // than the padded area. An area of 10000 needs 12500, so 64 (4096) is too small and 128
    // (16384) is taken.
    int sheetWidth = 64;
    while (sheetWidth < kSheetLimit &&
           (sheetWidth < widest || static_cast<long long>(sheetWidth) * sheetWidth < area * 5 / 4)) {
        sheetWidth *= 2;
    }
    int x = padding;
    int y = padding;
    int shelf = 0;
    for (size_t index : order) {
        const Image& image = *images[index];
        // Starts a new shelf below the tallest image of the current one. With padding 2 and width
        // 64, a second 30-pixel-wide image would end at 34 + 30 + 2 = 66, so it moves to the next
        // shelf.
        if (x + image.width + padding > sheetWidth) {
            x = padding;
            y += shelf + padding;
            shelf = 0;
        }
        if (image.width + 2 * padding > sheetWidth || y + image.height + padding > kSheetLimit) {
            return std::nullopt;
        }
        packing.positions[index] = {x, y};
        x += image.width + padding;
        shelf = std::max(shelf, image.height);
    }
    // The width is a power of two, while the height is just what the shelves used.
    packing.width = sheetWidth;
    packing.height = y + shelf + padding;
    return packing;
}

// Repeats the border pixels outwards so that filtered sampling at an image's edge meets its own
// colours rather than a neighbour's or empty padding. The rectangle itself must lie within the
// sheet.
void ExtrudeEdges(Image& sheet, int x, int y, int width, int height, int by) {
    if (width <= 0 || height <= 0 || by <= 0) {
        return;
    }
    // Only the target is checked against the sheet; the source is read as given.
    const auto copy = [&sheet](int fromX, int fromY, int toX, int toY) {
        if (toX >= 0 && toY >= 0 && toX < sheet.width && toY < sheet.height) {
            std::copy_n(sheet.At(fromX, fromY), 4, sheet.At(toX, toY));
        }
    };
    for (int row = y; row < y + height; ++row) {
        for (int k = 1; k <= by; ++k) {
            copy(x, row, x - k, row);
            copy(x + width - 1, row, x + width - 1 + k, row);
        }
    }
    // The extruded rows take the extruded columns with them, which fills the corners.
    for (int col = std::max(0, x - by); col < std::min(sheet.width, x + width + by); ++col) {
        // The column is also a read position, hence its clamped range in the loop above. With x =
        // 10 and by = 2, column 8 of the top row already holds the corner pixel, and this step
        // carries it up into the corner.
        for (int k = 1; k <= by; ++k) {
            copy(col, y, col, y - k);
            copy(col, y + height - 1, col, y + height - 1 + k);
        }
    }
}

} // namespace engine
