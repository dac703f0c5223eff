/*
 * Draws one atlas sprite at its owner's place in the scene. FromSettings builds the component from
 * JSON, and OnEnable adds a hook to the render phase of the frame loop. Each run of that hook
 * calls Draw, which passes the sprite, the scaled world matrix and the sorting order to the
 * Renderer singleton.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace engine {

// The hook is left out of the copy: its lambda holds the original's address, so a clone draws only
// after its own OnEnable.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : ComponentOf<SpriteRenderer>(other), sortingOrder(other.sortingOrder), sprite_(other.sprite_) {}

std::unique_ptr<Component> SpriteRenderer::FromSettings(const nlohmann::json& settings) {
    auto renderer = std::make_unique<SpriteRenderer>();
    const auto sprite = settings.find("sprite");
    if (sprite != settings.end() && sprite->is_array() && sprite->size() == 2 && (*sprite)[0].is_string() &&
        (*sprite)[1].is_string()) {
        // When loading fails the component is still returned, without a sprite, and Draw skips it.
        if (auto loaded = Assets::Instance().LoadSprite((*sprite)[0].get<std::string>(),
                                                        (*sprite)[1].get<std::string>())) {
            renderer->SetSprite(*loaded);
        }
    } else {
        log::Error("sprite renderer: \"sprite\" must name an atlas and a sprite");
    }
    if (const auto order = settings.find("sortingOrder");
        order != settings.end() && order->is_number_integer()) {
        renderer->sortingOrder = order->get<int>();
    }
    return renderer;
}

void SpriteRenderer::OnEnable() {
    draw_ = FrameLoop::Instance().AddHook(FramePhase::Render, [this] { Draw(); });
}

void SpriteRenderer::Draw() const {
    const Camera* camera = Renderer::Instance().SceneCamera();
    if (camera == nullptr || !sprite_ || Owner() == nullptr) {
        return;
    }
    // A sprite of 200 by 50 pixels scales the owner's matrix by 2 and 0.5.
    const glm::vec3 size{static_cast<float>(sprite_->width) / 100.0f,
                         static_cast<float>(sprite_->height) / 100.0f, 1.0f};
    Renderer::Instance().DrawSprite(*camera, *sprite_, glm::scale(Owner()->WorldMatrix(), size),
                                    Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}, sortingOrder);
}

} // namespace engine
