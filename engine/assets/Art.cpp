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

std::vector<glm::vec2> RegularPolygon(glm::vec2 half, int corners, float innerRatio) {
    std::vector<glm::vec2> points;
    const int count = innerRatio > 0.0f ? corners * 2 : corners;
    for (int i = 0; i < count; ++i) {
        const float angle = std::numbers::pi_v<float> * 0.5f + 2.0f * std::numbers::pi_v<float> * i / count;
        const float r = (innerRatio > 0.0f && i % 2 == 1) ? innerRatio : 1.0f;
        points.push_back({std::cos(angle) * half.x * r, std::sin(angle) * half.y * r});
    }
    return points;
}

struct Shape {
    std::string kind;
    glm::vec2 half;
    float corner;
    std::vector<glm::vec2> polygon;

    float Distance(glm::vec2 p) const {
        if (kind == "rect") {
            return BoxDistance(p, half, 0.0f);
        }
        if (kind == "roundrect") {
            return BoxDistance(p, half, std::min(corner, std::min(half.x, half.y)));
        }
        if (kind == "circle") {
            return (glm::length(p / half) - 1.0f) * std::min(half.x, half.y);
        }
        if (kind == "ring") {
            const float d = (glm::length(p / half) - 1.0f) * std::min(half.x, half.y);
            const float thickness = std::max(1.0f, corner > 0.0f ? corner : std::min(half.x, half.y) * 0.3f);
            return std::max(d, -d - thickness);
        }
        return PolygonDistance(p, polygon);
    }
};

std::optional<Shape> MakeShape(const std::string& kind, glm::vec2 half, float corner) {
    Shape shape{kind, half, corner, {}};
    if (kind == "triangle") {
        shape.polygon = {{-half.x, -half.y}, {half.x, -half.y}, {0.0f, half.y}};
    } else if (kind == "diamond") {
        shape.polygon = {{0.0f, half.y}, {half.x, 0.0f}, {0.0f, -half.y}, {-half.x, 0.0f}};
    } else if (kind == "hexagon") {
        shape.polygon = RegularPolygon(half, 6, 0.0f);
    } else if (kind == "star") {
        shape.polygon = RegularPolygon(half, 5, 0.45f);
    } else if (kind != "rect" && kind != "roundrect" && kind != "circle" && kind != "ring") {
        return std::nullopt;
    }
    return shape;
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
    const std::string kind = description.value("shape", std::string("rect"));
    const float outlineWidth = std::clamp(description.value("outlineWidth", 0.0f), 0.0f, 64.0f);
    const float corner = std::max(0.0f, description.value("corner", 0.0f));
    auto shape = MakeShape(kind, glm::vec2(width, height) * 0.5f, corner);
    if (!shape) {
        log::Error("art {}: unknown shape {}", where, kind);
        return std::nullopt;
    }
    const Color fill = ColorOr(description, "fill", Color::White(), where);
    const Color fill2 = ColorOr(description, "fill2", fill, where);
    const Color outline = ColorOr(description, "outline", Color::Black(), where);
    const float angle = glm::radians(description.value("rotation", 0.0f));
    const float ca = std::cos(angle), sa = std::sin(angle);

    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        const Color rowFill =
            Lerp(fill, fill2, height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f);
        for (int x = 0; x < width; ++x) {
            const glm::vec2 q{x + 0.5f - width * 0.5f, height * 0.5f - (y + 0.5f)};
            const glm::vec2 p{q.x * ca + q.y * sa, -q.x * sa + q.y * ca};
            const float d = shape->Distance(p);
            const float outer = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (outer <= 0.0f) {
                continue;
            }
            const float inner =
                outlineWidth > 0.0f ? std::clamp(0.5f - (d + outlineWidth), 0.0f, 1.0f) : 1.0f;
            const Color c = Lerp(outline, rowFill, inner);
            std::uint8_t* px = image.At(x, y);
            px[0] = ToByte(c.r);
            px[1] = ToByte(c.g);
            px[2] = ToByte(c.b);
            px[3] = ToByte(c.a * outer);
        }
    }
    if (auto label = description.find("label"); label != description.end() && label->is_object()) {
        const std::string text = label->value("text", std::string());
        const int pixelSize = std::clamp(label->value("size", std::max(8, height / 2)), 4, 256);
        const Color color = ColorOr(*label, "color", Color::White(), where);
        Image glyphs = RasterizeText(text, pixelSize);
        for (size_t i = 0; i < glyphs.pixels.size(); i += 4) {
            glyphs.pixels[i] = ToByte(color.r);
            glyphs.pixels[i + 1] = ToByte(color.g);
            glyphs.pixels[i + 2] = ToByte(color.b);
            glyphs.pixels[i + 3] =
                static_cast<std::uint8_t>(glyphs.pixels[i + 3] * std::clamp(color.a, 0.0f, 1.0f));
        }
        image.Compose(glyphs, (width - glyphs.width) / 2, (height - glyphs.height) / 2);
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
