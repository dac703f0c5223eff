/*
 * Decodes a picture held in memory into an Image, refusing sides over 4096 pixels. A PNG is
 * checked from its header before decoding, and the loaded surface is checked again whatever the
 * format. Failures are logged with the caller's `where` and returned as errors.
 */
#include "engine/assets/ImageFile.h"

#include "engine/core/Log.h"
#include "engine/platform/SdlImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

constexpr std::uint32_t kMaxSide = 4096;

// A PNG names its size in its first chunk; refuse huge pictures before inflating them.
bool PngTooLarge(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach just past the height. Anything shorter or not a PNG is left to the decoder.
    if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
        return false;
    }
    auto big = [&](size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
    };
    // Width sits at 16 and height at 20, after the 8-byte signature and the chunk's 4-byte length
    // and 4-byte type. Both are big-endian: 00 00 10 00 is 4096, which still passes.
    return big(16) > kMaxSide || big(20) > kMaxSide;
}

} // namespace

Result<Image> DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& where) {
    if (PngTooLarge(bytes)) {
        log::Error("image {}: larger than 4096 pixels a side", where);
        return Fail("larger than 4096 pixels a side", ErrorKind::TooLarge);
    }
    // Reads `bytes` in place, so they must outlive the load. The 1 passed to IMG_Load_RW makes it
    // close the stream even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
    if (loaded == nullptr) {
        std::string message = fmt::format("cannot decode: {}", IMG_GetError());
        log::Error("image {}: {}", where, message);
        return Fail(std::move(message));
    }
    const bool tooLarge = loaded->w > static_cast<int>(kMaxSide) || loaded->h > static_cast<int>(kMaxSide);
    Image image = tooLarge ? Image{} : ImageFromSurface(loaded);
    SDL_FreeSurface(loaded);
    if (image.Empty()) {
        log::Error("image {}: unusable (larger than 4096 or unconvertible)", where);
        return Fail("unusable (larger than 4096 or unconvertible)");
    }
    return image;
}

} // namespace engine
