/*
 * Builds a component from template settings and, on its first enable, asks the running battle for
 * one collision box at the object's position. The battle service must exist by then, since the one
 * attempt is not repeated.
 */
#include "battle/world/map/SpriteBounds.h"

#include "battle/world/GameMgr.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Settings.h"

#include <nlohmann/json.hpp>

#include <cmath>

std::unique_ptr<engine::Component> SpriteBounds::FromSettings(const nlohmann::json& settings) {
    using namespace engine::ui;
    if (!settings.is_object()) {
        engine::log::Error("SpriteBounds: settings are not an object");
        return nullptr;
    }
    auto bounds = std::make_unique<SpriteBounds>();
    bounds->tiled = ReadBool(settings, "tiled", false);
    bounds->size = ReadVec2(settings, "size", glm::vec2(0.0f));
    // NaN passes a "less than 0" test, so finiteness is checked separately. A bad size is refused
    // even when tiled is false and HalfSize would ignore it.
    if (!std::isfinite(bounds->size.x) || !std::isfinite(bounds->size.y) || bounds->size.x < 0.0f ||
        bounds->size.y < 0.0f) {
        engine::log::Error("SpriteBounds: the size must be two numbers of 0 or more");
        return nullptr;
    }
    return bounds;
}

void SpriteBounds::Register() {
    engine::ComponentRegistry::Instance().Register("SpriteBounds", FromSettings);
}

glm::vec2 SpriteBounds::HalfSize() const {
    if (tiled)
        return size * 0.5f;
    // A scale of (4, 2) gives a box 8 wide and 4 high, while a tiled size of (4, 2) gives one 4 by
    // 2.
    const glm::vec3 scale = Owner()->LocalScale();
    return {scale.x, scale.y};
}

void SpriteBounds::OnEnable() {
    if (started)
        return;
    // Set before the service check, so after a failed start later enables return early and entity
    // stays -1.
    started = true;
    GameMgr& mgr = GameMgr::Instance();
    if (mgr.Service() == nullptr) {
        engine::log::Error("SpriteBounds {}: no battle is running; no collision box", Owner()->Name());
        return;
    }
    const glm::vec3 at = Owner()->Position();
    entity = mgr.CreateBounds({at.x, at.y}, HalfSize());
}
