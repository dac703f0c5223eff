/*
 * Draws one sprite per frame through the scene view, from a Render hook held between OnEnable and
 * OnDisable.
 */
#include "engine/view/SpriteRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// The hook is left out: it captures the original's this, so a copy draws only after its own
// OnEnable.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : ComponentOf<SpriteRenderer>(other), sortingOrder(other.sortingOrder), sprite_(other.sprite_) {}

void SpriteRenderer::OnEnable() {
    draw_ = FrameLoop::Instance().AddHook(FramePhase::Render, [this] { Draw(); });
}

void SpriteRenderer::Draw() const {
    const std::optional<CameraView> view = Renderer::Instance().SceneView();
    if (!view || !sprite_ || Owner() == nullptr) {
        return;
    }
    // A 200 by 50 pixel sprite becomes 2 by 0.5 units, before the object's own scale.
    const glm::vec3 size{static_cast<float>(sprite_->width) / 100.0f,
                         static_cast<float>(sprite_->height) / 100.0f, 1.0f};
    Renderer::Instance().DrawSprite(*view, *sprite_, glm::scale(Owner()->WorldMatrix(), size), Color::White(),
                                    {1.0f, 1.0f, 1.0f, 0.0f}, sortingOrder);
}

} // namespace engine
