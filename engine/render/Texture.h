#pragma once

#include "engine/render/Image.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// A picture the renderer can draw from. The device uploads it on first use and forgets its
// copy when the texture goes.
class Texture {
public:
    Texture(Image image, std::string name);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    std::uint64_t Id() const { return id_; }
    const std::string& Name() const { return name_; }
    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    const Image& Pixels() const { return image_; }

private:
    std::uint64_t id_;
    std::string name_;
    Image image_;
};

// A rectangle of a texture, in pixels from its top-left corner.
struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    glm::vec4 border{0.0f}; // left, bottom, right, top, in pixels

    // (width, height, x, y) in texture-normalised units, each clamped to [0, 1].
    glm::vec4 UV() const;
};

} // namespace engine
