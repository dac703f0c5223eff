/*
 * Turns bytes into Base64 text and back by packing groups into a 24-bit integer: three bytes on
 * one side, four 6-bit values on the other. Encoding indexes the alphabet directly, while decoding
 * uses a reverse table built from that same alphabet at compile time, so the two directions cannot
 * drift apart.
 */
#include "engine/net/Base64.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeValues() {
    std::array<std::int8_t, 256> values{};
    // -1 marks a byte outside the alphabet. '=' stays -1 too, so padding anywhere but the end is
    // refused.
    values.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return values;
}
constexpr std::array<std::int8_t, 256> kValues = MakeValues();

} // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // The unsigned char cast keeps a byte above 0x7F from sign-extending over the rest of the
        // group.
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left > 1) {
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        if (left > 2) {
            group |= static_cast<unsigned char>(bytes[i + 2]);
        }
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(left > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back(left > 2 ? kAlphabet[group & 63] : '=');
    }
    return out;
}

Result<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return Fail("Base64 text of " + std::to_string(text.size()) + " characters, not a multiple of 4");
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // Padding shifts in zero bits in place of a value, so the group still fills 24 bits.
            if (last && j >= 4 - padding) {
                group <<= 6;
                continue;
            }
            const std::int8_t value = kValues[static_cast<unsigned char>(c)];
            if (value < 0) {
                return Fail("a character outside Base64 at " + std::to_string(i + j));
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        // "TWE=" has one padding character: its group is 0x4D6100 and the first 2 bytes, "Ma", are
        // kept.
        const std::size_t keep = last ? 3 - padding : 3;
        for (std::size_t j = 0; j < keep; ++j) {
            out.push_back(static_cast<char>((group >> (16 - 8 * j)) & 0xFF));
        }
    }
    return out;
}

} // namespace engine
