/*
 * Ties a component name in object templates to a factory that builds it from JSON settings and
 * fetches its sprite through the shared asset cache.
 */
#include "engine/assets/Register.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/view/SpriteRenderer.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Gives a renderer whatever the settings hold: a bad or missing sprite leaves it without one.
std::unique_ptr<Component> SpriteRendererFromSettings(const nlohmann::json& settings) {
    auto renderer = std::make_unique<SpriteRenderer>();
    const auto sprite = settings.find("sprite");
    if (sprite != settings.end() && sprite->is_array() && sprite->size() == 2 && (*sprite)[0].is_string() &&
        (*sprite)[1].is_string()) {
        if (auto loaded = Assets::Instance().LoadSprite((*sprite)[0].get<std::string>(),
                                                        (*sprite)[1].get<std::string>())) {
            renderer->SetSprite(*loaded);
        }
    } else {
        log::Error("sprite renderer: \"sprite\" must name an atlas and a sprite");
    }
    // Integers only: 2.0 is a float to the JSON library, so it leaves the order at its default.
    if (const auto order = settings.find("sortingOrder");
        order != settings.end() && order->is_number_integer()) {
        renderer->sortingOrder = order->get<int>();
    }
    return renderer;
}

} // namespace

void RegisterAssetComponents(ComponentRegistry& registry) {
    registry.Register("SpriteRenderer", SpriteRendererFromSettings);
}

} // namespace engine
