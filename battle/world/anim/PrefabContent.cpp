/*
 * Builds the border and showing time of a template-based battle visual from its JSON settings.
 * FromSettings is registered as the factory under the component's name, so Register must run
 * before templates that use it are loaded. A missing box is tolerated until GetBorder is asked for
 * it, while an unknown layer rejects the whole component.
 */
#include "battle/world/anim/PrefabContent.h"

#include "engine/anim/Standins.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

std::unique_ptr<engine::Component> PrefabContent::FromSettings(const nlohmann::json& settings) {
    using namespace engine::ui;
    if (!settings.is_object()) {
        engine::log::Error("PrefabContent: settings are not an object");
        return nullptr;
    }
    auto content = std::make_unique<PrefabContent>();
    if (auto it = settings.find("box"); it != settings.end() && it->is_object()) {
        const Box fallback;
        content->box = Box{ReadVec2(*it, "size", fallback.size), ReadVec2(*it, "offset", fallback.offset)};
    }
    const int layer = ReadInt(settings, "rendererLayer", 0);
    // Checked before the cast, so the enum field holds only values between the first and last
    // layer.
    if (layer < static_cast<int>(RendererLayer::BackGroud) ||
        layer > static_cast<int>(RendererLayer::MoveBackGroudEffect)) {
        engine::log::Error("PrefabContent: unknown renderer layer {}", layer);
        return nullptr;
    }
    content->rendererLayer = static_cast<RendererLayer>(layer);
    content->druation = ReadFloat(settings, "druation", 0.0f);
    content->desc = ReadString(settings, "desc");
    return content;
}

void PrefabContent::Register() {
    engine::ComponentRegistry::Instance().Register("PrefabContent", FromSettings);
}

glm::mat2 PrefabContent::GetBorder() const {
    if (!box) {
        engine::log::Error("{}该预制体未添加PrefabContent组件，请添加!",
                           Owner() != nullptr ? Owner()->Name() : "");
        return {glm::vec2(0.5f), glm::vec2(0.0f)};
    }
    return {box->size * 0.5f, box->offset};
}

float PrefabContent::GetDuration() const {
    // Doubles as the cache: once a positive time is stored, later changes to the particles are not
    // noticed. A result of 0 is not treated as cached, so the search is repeated on the next call.
    if (druation > 0.0f)
        return druation;
    std::vector<engine::ParticleSystem*> particles;
    if (Owner() != nullptr)
        Owner()->GetComponentsInChildren(particles, true);
    float longest = 0.0f;
    for (const auto* particle : particles)
        if (!std::isnan(particle->duration))
            longest = std::max(longest, particle->duration);
    druation = longest;
    return druation;
}
