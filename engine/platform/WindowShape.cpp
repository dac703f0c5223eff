#include "engine/platform/WindowShape.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// Room the window manager takes above the window for its title bar.
constexpr int kTitleBar = 48;

} // namespace

glm::ivec2 FitAspect(glm::ivec2 aspect, glm::ivec2 room) {
    const std::int64_t ax = std::max(aspect.x, 1);
    const std::int64_t ay = std::max(aspect.y, 1);
    const std::int64_t rx = std::max(room.x, 1);
    const std::int64_t ry = std::max(room.y, 1);
    // Wide arithmetic: the cross products of two screen sizes need more than 32 bits.
    if (rx * ay <= ry * ax) {
        return {static_cast<int>(rx), static_cast<int>(std::max<std::int64_t>(1, rx * ay / ax))};
    }
    return {static_cast<int>(std::max<std::int64_t>(1, ry * ax / ay)), static_cast<int>(ry)};
}

glm::ivec2 FirstWindowSize(glm::ivec2 wanted, glm::ivec2 usable) {
    const glm::ivec2 room{std::min(wanted.x, usable.x), std::min(wanted.y, usable.y - kTitleBar)};
    return FitAspect(wanted, room);
}

bool OnPicture(glm::vec2 point, glm::ivec2 size) {
    return point.x >= 0.0f && point.y >= 0.0f && point.x <= static_cast<float>(size.x) &&
           point.y <= static_cast<float>(size.y);
}

glm::vec2 ClampToPicture(glm::vec2 point, glm::ivec2 size) {
    const glm::vec2 last = glm::vec2(glm::max(size, glm::ivec2(1))) - 0.5f;
    return glm::clamp(point, glm::vec2(0.5f), last);
}

} // namespace engine
