#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    friend bool operator==(const Color&, const Color&) = default;
};

Color Lerp(const Color& a, const Color& b, float t);
std::uint8_t ToByte(float channel);

// "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with channels 0..1; nothing for anything else.
std::optional<Color> ParseColor(const nlohmann::json& json);
std::optional<Color> ParseColor(std::string_view hex);

} // namespace engine
