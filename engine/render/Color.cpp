/*
 * Blends colours, packs channels into bytes and parses colours from hex text or JSON. The JSON
 * overload hands strings to the hex overload and reads arrays itself; both start from opaque
 * white, so a missing alpha means 1.
 */
#include "engine/render/Color.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// `t` is not clamped, so values outside 0..1 extrapolate.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::uint8_t ToByte(float channel) {
    // Written as a negated test so that NaN also ends up as 0 and does not reach the rounding.
    if (!(channel > 0.0f)) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::lround(std::min(channel, 1.0f) * 255.0f));
}

std::optional<Color> ParseColor(std::string_view hex) {
    if (hex.empty() || hex.front() != '#' || (hex.size() != 7 && hex.size() != 9)) {
        return std::nullopt;
    }
    float channels[4] = {1, 1, 1, 1};
    // Two digits per channel: "#FF8000" gives 255, 128 and 0, so about (1, 0.502, 0), and alpha
    // stays 1.
    for (size_t i = 1, c = 0; i < hex.size(); i += 2, ++c) {
        int value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char ch = hex[k];
            int digit = 0;
            if (ch >= '0' && ch <= '9') {
                digit = ch - '0';
            } else if (ch >= 'a' && ch <= 'f') {
                digit = ch - 'a' + 10;
            } else if (ch >= 'A' && ch <= 'F') {
                digit = ch - 'A' + 10;
            } else {
                return std::nullopt;
            }
            value = value * 16 + digit;
        }
        channels[c] = static_cast<float>(value) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<Color> ParseColor(const nlohmann::json& json) {
    if (json.is_string()) {
        return ParseColor(json.get<std::string_view>());
    }
    if (!json.is_array() || json.size() < 3 || json.size() > 4) {
        return std::nullopt;
    }
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < json.size(); ++i) {
        if (!json[i].is_number()) {
            return std::nullopt;
        }
        // Out-of-range numbers are pulled into 0..1 and not rejected; a non-number rejects the
        // whole colour.
        channels[i] = std::clamp(json[i].get<float>(), 0.0f, 1.0f);
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

} // namespace engine
