/*
 * Converts an SDL surface to 8-bit RGBA and copies it row by row into the engine's own image.
 */
#include "engine/platform/SdlImage.h"

#include <algorithm>
#include <cstddef>

namespace engine {

Image ImageFromSurface(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) {
        return {};
    }
    Image image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, which can be larger than width * 4.
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, image.At(0, y));
    }
    SDL_FreeSurface(rgba);
    return image;
}

} // namespace engine
