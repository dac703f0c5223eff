/*
 * Gives each texture an id that the renderer is told to forget on destruction, and converts sprite
 * rectangles to texture fractions.
 */
#include "engine/render/Texture.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};
}

Texture::Texture(Image image, std::string name)
    : id_(nextTextureId++), name_(std::move(name)), image_(std::move(image)) {}

Texture::~Texture() {
    Renderer::Instance().ForgetTexture(id_);
}

// In a 256 by 128 texture, a 64 by 32 sprite at (128, 0) gives (0.25, 0.25, 0.5, 0); without a
// texture all four are 0.
glm::vec4 Sprite::UV() const {
    const float tw = texture ? static_cast<float>(texture->Width()) : 0.0f;
    const float th = texture ? static_cast<float>(texture->Height()) : 0.0f;
    auto part = [](float value, float whole) {
        return whole > 0.0f ? std::clamp(value / whole, 0.0f, 1.0f) : 0.0f;
    };
    return {part(static_cast<float>(width), tw), part(static_cast<float>(height), th),
            part(static_cast<float>(x), tw), part(static_cast<float>(y), th)};
}

} // namespace engine
