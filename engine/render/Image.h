#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// CPU-side RGBA picture, 8 bits per channel, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes: r, g, b, a

    Image() = default;
    Image(int w, int h)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* At(int x, int y) {
        return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    const std::uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    // Copies `source` with its top-left at (x, y), clipped to this image.
    void Blit(const Image& source, int x, int y);
    // Source-over blend of `source` at (x, y).
    void Compose(const Image& source, int x, int y);
};

} // namespace engine
