#pragma once

#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Sprites sharing one texture, by name.
struct Atlas {
    std::string name;
    std::shared_ptr<const Texture> texture;
    std::map<std::string, Sprite, std::less<>> sprites;

    const Sprite* Find(std::string_view spriteName) const;
};

// Named clips of frames, each frame a sprite; described like atlas sprites or taken from an atlas.
struct FrameClip {
    std::string name;
    bool loop = true;
    float during = 1.0f; // seconds for one pass
    std::vector<Sprite> frames;
};

struct FrameSheet {
    std::string name;
    int rendererLayer = 0;
    std::vector<FrameClip> clips;
};

} // namespace engine
