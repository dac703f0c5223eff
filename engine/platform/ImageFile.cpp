#include "engine/assets/ImageFile.h"

#include "engine/core/Log.h"
#include "engine/platform/SdlImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace engine {

std::optional<Image> DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& where) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
    if (loaded == nullptr) {
        log::Error("image {}: cannot decode: {}", where, IMG_GetError());
        return std::nullopt;
    }
    const bool tooLarge = loaded->w > 4096 || loaded->h > 4096;
    Image image = tooLarge ? Image{} : ImageFromSurface(loaded);
    SDL_FreeSurface(loaded);
    if (image.Empty()) {
        log::Error("image {}: unusable (larger than 4096 or unconvertible)", where);
        return std::nullopt;
    }
    return image;
}

} // namespace engine
