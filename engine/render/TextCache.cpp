/*
 * Turns text into textures and keeps them by size and content, with frame_ as the clock that Get
 * stamps on entries and EndFrame uses to age them out.
 */
#include "engine/render/TextCache.h"

#include "engine/render/TextRaster.h"

namespace engine {

namespace {
constexpr std::uint64_t kKeepFrames = 600;
constexpr size_t kMaxEntries = 4096;
constexpr size_t kMaxTextBytes = 4096;
} // namespace

std::shared_ptr<const Texture> TextCache::Get(std::string_view utf8, int pixelSize) {
    if (utf8.empty() || utf8.size() > kMaxTextBytes || pixelSize <= 0 || pixelSize > 512) {
        return nullptr;
    }
    std::pair<int, std::string> key{pixelSize, std::string(utf8)};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Image image = RasterizeText(utf8, pixelSize);
        // An empty image is stored as a null texture, so a failed text is not rasterised again on
        // each call.
        std::shared_ptr<const Texture> texture;
        if (!image.Empty()) {
            texture = std::make_shared<Texture>(std::move(image), "text");
        }
        it = entries_.emplace(std::move(key), Entry{std::move(texture), frame_}).first;
    }
    it->second.lastFrame = frame_;
    return it->second.texture;
}

void TextCache::EndFrame() {
    ++frame_;
    // The clock has just advanced, so a text used this frame has age 1 and stays even when the
    // cache is over its limit.
    const bool full = entries_.size() > kMaxEntries;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const std::uint64_t age = frame_ - it->second.lastFrame;
        if (age > kKeepFrames || (full && age > 1)) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
