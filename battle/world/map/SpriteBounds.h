#pragma once

#include "engine/scene/Component.h"

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>

// Turns a sprite of the battle scene into a static collision box when its object first starts.
class SpriteBounds : public engine::ComponentOf<SpriteBounds> {
public:
    // Settings: {"tiled", "size"}: how the object's sprite draws, and its size when tiled.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);
    // Makes "SpriteBounds" known to object templates.
    static void Register();

    void OnEnable() override;

    // Half the drawn size when tiled, else the object's local scale taken as the half size.
    glm::vec2 HalfSize() const;

    bool tiled = false;
    glm::vec2 size{0.0f};
    // The collision entity, -1 until the object has started.
    int entity = -1;

private:
    bool started = false;
};
