#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

#include <memory>
#include <optional>

namespace engine {

// A sprite in the world at its object's transform, 100 pixels to a world unit, drawn through the scene
// view in its sorting order while the object is active. Templates name it through the asset cache,
// which finds its sprite.
class SpriteRenderer : public ComponentOf<SpriteRenderer> {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& other);
    void SetSprite(const Sprite& sprite) { sprite_ = sprite; }
    const Sprite* GetSprite() const { return sprite_ ? &*sprite_ : nullptr; }
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override { draw_.Reset(); }

private:
    void Draw() const;

    std::optional<Sprite> sprite_;
    Hook draw_;
};

} // namespace engine
