#include "engine/assets/Art.h"

#include "engine/core/Log.h"
#include "engine/render/Color.h"
#include "engine/render/TextRaster.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace engine {

namespace {

constexpr int kMaxSide = 2048;
constexpr int kSheetLimit = 4096;
constexpr size_t kMaxLayers = 64;
constexpr size_t kMaxPoints = 64;
constexpr float kMaxExtent = 4096.0f;
constexpr float kPi = std::numbers::pi_v<float>;

float BoxDistance(glm::vec2 p, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const glm::vec2 e = v[j] - v[i];
        const glm::vec2 w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 e = b - a;
    const float length2 = glm::dot(e, e);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, e) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - a - e * t);
}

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
enum class Mode { Over, Inside, Erase };

// Shapes are measured in a frame centred on the layer with y pointing up; negative distance is inside.
struct Shape {
    Kind kind = Kind::Rect;
    glm::vec2 half{};
    float corner = 0.0f;
    float thickness = 0.0f;
    float width = 0.0f;
    bool arc = false;
    float arcFrom = 0.0f;
    float arcTo = 0.0f;
    std::vector<glm::vec2> points;

    float Distance(glm::vec2 p) const {
        switch (kind) {
        case Kind::Rect:
            return BoxDistance(p, half, 0.0f);
        case Kind::RoundRect:
            return BoxDistance(p, half, std::min(corner, std::min(half.x, half.y)));
        case Kind::Capsule:
            return BoxDistance(p, half, std::min(half.x, half.y));
        case Kind::Circle:
            return (glm::length(p / half) - 1.0f) * std::min(half.x, half.y);
        case Kind::Ring:
            return RingDistance(p);
        case Kind::Polygon:
            return PolygonDistance(p, points);
        case Kind::Line:
            break;
        }
        float d = SegmentDistance(p, points[0], points[1]);
        for (size_t i = 2; i < points.size(); ++i) {
            d = std::min(d, SegmentDistance(p, points[i - 1], points[i]));
        }
        return d - width * 0.5f;
    }

    float RingDistance(glm::vec2 p) const {
        if (arc) {
            float angle = std::atan2(p.y / half.y, p.x / half.x);
            while (angle < arcFrom) {
                angle += 2.0f * kPi;
            }
            if (angle > arcTo) {
                // Round caps close the open ends.
                const glm::vec2 mid = half - glm::vec2(thickness * 0.5f);
                const glm::vec2 a{std::cos(arcFrom) * mid.x, std::sin(arcFrom) * mid.y};
                const glm::vec2 b{std::cos(arcTo) * mid.x, std::sin(arcTo) * mid.y};
                return std::min(glm::length(p - a), glm::length(p - b)) - thickness * 0.5f;
            }
        }
        const float d = (glm::length(p / half) - 1.0f) * std::min(half.x, half.y);
        return std::max(d, -d - thickness);
    }

    // Farthest any drawn pixel lies from the layer's centre.
    float Reach() const {
        float reach = glm::length(half);
        for (glm::vec2 point : points) {
            reach = std::max(reach, glm::length(point) + width * 0.5f);
        }
        return reach;
    }
};

struct Layer {
    Shape shape;
    glm::vec2 centre{}; // from the sprite's centre, y up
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

std::optional<float> Number(const nlohmann::json& description, const char* key, float fallback) {
    auto it = description.find(key);
    if (it == description.end()) {
        return fallback;
    }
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
        if (!point) {
            return std::nullopt;
        }
        points.push_back({point->x, -point->y});
    }
    return points;
}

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
        for (glm::vec2 point : shape.points) {
            shape.half = glm::max(shape.half, glm::abs(point) + glm::vec2(shape.width * 0.5f));
        }
    } else {
        return "unknown shape " + kind;
    }
    return {};
}

Parsed ParseLayer(const nlohmann::json& description, glm::vec2 spriteSize, const std::string& where) {
    if (!description.is_object()) {
        return {std::nullopt, "a layer must be an object"};
    }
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
    layer.centre = {offset.x, -offset.y};
    layer.cosine = std::cos(glm::radians(*rotation));
    layer.sine = std::sin(glm::radians(*rotation));
    layer.outlineWidth = std::clamp(*outlineWidth, 0.0f, 64.0f);
    layer.fill = ColorOr(description, "fill", Color::White(), where);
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
    int width;
    int height;
    std::vector<glm::vec4> pixels;
};

float GradientAt(const Layer& layer, glm::vec2 local, glm::vec2 pixel, glm::vec2 topLeft) {
    const glm::vec2 extent = layer.shape.half * 2.0f;
    switch (layer.gradient) {
    case Gradient::Vertical:
        return extent.y > 1.0f ? std::clamp((pixel.y - topLeft.y) / (extent.y - 1.0f), 0.0f, 1.0f) : 0.0f;
    case Gradient::Horizontal:
        return extent.x > 1.0f ? std::clamp((pixel.x - topLeft.x) / (extent.x - 1.0f), 0.0f, 1.0f) : 0.0f;
    case Gradient::Radial:
        break;
    }
    return std::clamp(glm::length(local / layer.shape.half), 0.0f, 1.0f);
}

void Paint(Canvas& canvas, const Layer& layer) {
    const glm::vec2 middle{canvas.width * 0.5f, canvas.height * 0.5f};
    const float reach = layer.shape.Reach() + 1.0f;
    // Pixel rows and columns are counted from the layer box's top-left for the gradient.
    const glm::vec2 topLeft{middle.x + layer.centre.x - layer.shape.half.x,
                            middle.y - layer.centre.y - layer.shape.half.y};
    const int x0 = std::max(0, static_cast<int>(std::floor(middle.x + layer.centre.x - reach)));
    const int x1 = std::min(canvas.width, static_cast<int>(std::ceil(middle.x + layer.centre.x + reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(middle.y - layer.centre.y - reach)));
    const int y1 = std::min(canvas.height, static_cast<int>(std::ceil(middle.y - layer.centre.y + reach)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::vec2 q = glm::vec2{x + 0.5f - middle.x, middle.y - (y + 0.5f)} - layer.centre;
            const glm::vec2 p{q.x * layer.cosine + q.y * layer.sine, -q.x * layer.sine + q.y * layer.cosine};
            const float d = layer.shape.Distance(p);
            const float outer = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (outer <= 0.0f) {
                continue;
            }
            glm::vec4& px = canvas.pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) +
                                          static_cast<size_t>(x)];
            if (layer.mode == Mode::Erase) {
                px *= 1.0f - outer;
                continue;
            }
            const float inner =
                layer.outlineWidth > 0.0f ? std::clamp(0.5f - (d + layer.outlineWidth), 0.0f, 1.0f) : 1.0f;
            const Color fill = Lerp(layer.fill, layer.fill2, GradientAt(layer, p, {x, y}, topLeft));
            const Color c = Lerp(layer.outline, fill, inner);
            const float alpha = std::clamp(c.a, 0.0f, 1.0f) * outer;
            const glm::vec4 source{c.r * alpha, c.g * alpha, c.b * alpha, alpha};
            if (layer.mode == Mode::Inside) {
                const float keep = px.a;
                px = source * keep + px * (1.0f - alpha);
                px.a = keep;
            } else {
                px = source + px * (1.0f - alpha);
            }
        }
    }
}

Image Flatten(const Canvas& canvas) {
    Image image(canvas.width, canvas.height);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const glm::vec4& px = canvas.pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) +
                                                static_cast<size_t>(x)];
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

void DrawLabel(Image& image, const nlohmann::json& label, const std::string& where) {
    const std::string text = Text(label, "text", "").value_or("");
    const float fallbackSize = static_cast<float>(std::max(8, image.height / 2));
    const int pixelSize =
        std::clamp(static_cast<int>(Number(label, "size", fallbackSize).value_or(fallbackSize)), 4, 256);
    const Color color = ColorOr(label, "color", Color::White(), where);
    Image glyphs = RasterizeText(text, pixelSize);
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
        Parsed parsed = ParseLayer(description, spriteSize, where);
        if (!parsed.layer) {
            log::Error("art {}: {}", where, parsed.problem);
            return std::nullopt;
        }
        layers.push_back(std::move(*parsed.layer));
    }

    Canvas canvas{width, height,
                  std::vector<glm::vec4>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    for (const Layer& layer : layers) {
        Paint(canvas, layer);
    }
    Image image = Flatten(canvas);
    if (auto label = description.find("label"); label != description.end() && label->is_object()) {
        DrawLabel(image, *label, where);
    }
    return image;
}
std::optional<Packing> PackImages(const std::vector<const Image*>& images, int padding) {
    Packing packing;
    packing.positions.resize(images.size());
    if (images.empty()) {
        packing.width = packing.height = 1;
        return packing;
    }
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return images[a]->height > images[b]->height; });
    long long area = 0;
    int widest = 1;
    for (const Image* image : images) {
        area += static_cast<long long>(image->width + padding) * (image->height + padding);
        widest = std::max(widest, image->width + padding);
    }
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
    packing.width = sheetWidth;
    packing.height = y + shelf + padding;
    return packing;
}

} // namespace engine
