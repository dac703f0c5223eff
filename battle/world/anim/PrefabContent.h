#pragma once

#include "battle/world/anim/FrameContent.h"
#include "battle/world/render/RenderLayer.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>

// The counterpart of a frame asset for battle visuals that are object templates: their border
// comes from the template's box and their showing time from the template or its particles.
class PrefabContent : public engine::ComponentOf<PrefabContent>, public IResourceContent {
public:
    // The template's 2D box, read only for its size and offset.
    struct Box {
        glm::vec2 size{1.0f};
        glm::vec2 offset{0.0f};
    };

    // Settings: {"box": {"size", "offset"}, "rendererLayer", "druation", "desc"}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);
    // Makes "PrefabContent" known to object templates.
    static void Register();

    // Without a box: a logged error and half size (0.5, 0.5) at no offset.
    glm::mat2 GetBorder() const override;
    // The authored time when positive, else the longest particle system of the object and its
    // children, which is then kept.
    float GetDuration() const override;

    std::optional<Box> box;
    RendererLayer rendererLayer = RendererLayer::BackGroud;
    mutable float druation = 0.0f;
    std::string desc;
};
