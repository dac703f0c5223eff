#pragma once

#include "engine/render/Texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Rendered texts by (text, size), so a label that stays the same is rasterised once.
class TextCache {
public:
    // Null for empty text or when no font is available.
    std::shared_ptr<const Texture> Get(std::string_view utf8, int pixelSize);
    // Drops texts not drawn for a while.
    void EndFrame();
    void Clear() { entries_.clear(); }
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const Texture> texture;
        std::uint64_t lastFrame = 0;
    };
    std::map<std::pair<int, std::string>, Entry, std::less<>> entries_;
    std::uint64_t frame_ = 0;
};

} // namespace engine
