/*
 * Copies or blends one RGBA picture into another, clipping the source to the destination so that
 * offsets may be negative or run past the edges.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cstring>

namespace engine {

void Image::Blit(const Image& source, int x, int y) {
    const int x0 = std::max(0, x);
    const int x1 = std::min(width, x + source.width);
    // Must come before the copy: a negative width cast to size_t would become a huge byte count.
    if (x0 >= x1) {
        return;
    }
    for (int row = std::max(0, y); row < std::min(height, y + source.height); ++row) {
        std::memcpy(At(x0, row), source.At(x0 - x, row - y), static_cast<size_t>(x1 - x0) * 4);
    }
}

void Image::Compose(const Image& source, int x, int y) {
    for (int row = std::max(0, y); row < std::min(height, y + source.height); ++row) {
        for (int col = std::max(0, x); col < std::min(width, x + source.width); ++col) {
            const std::uint8_t* s = source.At(col - x, row - y);
            std::uint8_t* d = At(col, row);
            const float sa = s[3] / 255.0f;
            const float da = d[3] / 255.0f;
            const float oa = sa + da * (1.0f - sa);
            // Both pixels are fully transparent; dividing by the zero alpha below must not happen.
            if (oa <= 0.0f) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // Colours are not premultiplied, hence the division by the result's alpha.
                d[c] = static_cast<std::uint8_t>((s[c] * sa + d[c] * da * (1.0f - sa)) / oa + 0.5f);
            }
            d[3] = static_cast<std::uint8_t>(oa * 255.0f + 0.5f);
        }
    }
}

} // namespace engine
