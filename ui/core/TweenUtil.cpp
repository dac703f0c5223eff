/*
 * Moves a position, rotation, scale or alpha of the owner from one value to another along a curve.
 * While enabled, Tick advances the timer, Progress turns it into a curve input between 0 and 1,
 * and Apply writes the blended value to the chosen property. Nothing here resets the timer, so
 * disabling and enabling again resumes where the animation stopped.
 */
#include "ui/core/TweenUtil.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Settings.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {
// Accepts two or more entries: [3, 4] gives (3, 4, 0). A missing key, another type or a shorter
// array gives zero, a non-number counts as 0, and entries past the third are ignored.
glm::vec3 ReadVec3(const nlohmann::json& settings, const char* key) {
    const auto found = settings.find(key);
    if (found == settings.end() || !found->is_array() || found->size() < 2) {
        return glm::vec3(0.0f);
    }
    glm::vec3 value(0.0f);
    for (std::size_t i = 0; i < std::min<std::size_t>(3, found->size()); ++i) {
        value[static_cast<int>(i)] = (*found)[i].is_number() ? (*found)[i].get<float>() : 0.0f;
    }
    return value;
}
} // namespace

std::unique_ptr<engine::Component> TweenUtil::FromSettings(const nlohmann::json& settings) {
    auto tween = std::make_unique<TweenUtil>();
    tween->isLocal = engine::ui::ReadBool(settings, "isLocal", true);
    // Clamping keeps the cast inside the enum: 7 becomes 3, Alpha.
    tween->type = static_cast<TweenType>(std::clamp(engine::ui::ReadInt(settings, "type", 0), 0, 3));
    tween->from = ReadVec3(settings, "from");
    tween->to = ReadVec3(settings, "to");
    tween->duration = engine::ui::ReadFloat(settings, "duration", 1.0f);
    tween->isLoop = engine::ui::ReadBool(settings, "isLoop", false);
    tween->isPingPong = engine::ui::ReadBool(settings, "isPingPong", false);
    if (const auto keys = settings.find("curve");
        keys != settings.end() && keys->is_array() && !keys->empty()) {
        tween->curve.keys.clear();
        for (const auto& key : *keys) {
            if (key.is_array() && key.size() == 2 && key[0].is_number() && key[1].is_number()) {
                tween->curve.keys.emplace_back(key[0].get<float>(), key[1].get<float>());
            }
        }
        // Sorted so that the layout may list its keys in any order.
        std::sort(tween->curve.keys.begin(), tween->curve.keys.end());
    }
    return tween;
}

void TweenUtil::OnAwake() {
    if (Owner() != nullptr) {
        canvasGroup = Owner()->GetComponent<engine::CanvasGroup>();
    }
}

// With duration 2 and timer 2.5, a loop gives 0.25. Ping-pong sees one completed pass, an odd
// number, and mirrors it to 0.75. Without isLoop, isPingPong has no effect.
float TweenUtil::Progress() const {
    if (duration <= 0.0f) {
        return 0.0f;
    }
    if (!isLoop) {
        // Played once: the curve runs over the whole duration and then holds.
        return std::min(timer / duration, 1.0f);
    }
    float t = std::fmod(timer, duration) / duration;
    if (isPingPong && static_cast<long long>(std::floor(timer / duration)) % 2 == 1) {
        t = 1.0f - t;
    }
    return t;
}

void TweenUtil::Tick(float dt) {
    if (duration <= 0.0f || Owner() == nullptr) {
        return;
    }
    timer += dt;
    // The clamp cuts off curve overshoot, so the result stays between from and to: 10 to 20 at
    // 0.25 gives 12.5. A finished one-shot keeps writing its end value while enabled, overriding
    // changes made elsewhere.
    const float v = std::clamp(curve.Evaluate(Progress()), 0.0f, 1.0f);
    Apply(from + (to - from) * v);
}

void TweenUtil::Apply(glm::vec3 p) {
    engine::SceneObject& go = *Owner();
    switch (type) {
    case TweenType::Position:
        if (isLocal) {
            go.SetLocalPosition(p);
        } else {
            go.SetPosition(p);
        }
        break;
    case TweenType::Rotation:
        if (isLocal) {
            go.SetLocalEulerAngles(p);
        } else {
            // The quaternion constructor takes radians, while the settings give degrees.
            go.SetRotation(glm::quat(glm::radians(p)));
        }
        break;
    case TweenType::Scale:
        if (isLocal) {
            go.SetLocalScale(p);
        } else {
            // The world scale is the product of the local scales up the chain.
            glm::vec3 above(1.0f);
            for (const engine::SceneObject* at = go.Parent(); at != nullptr; at = at->Parent()) {
                above *= at->LocalScale();
            }
            // Dividing by the parents' product gives the wanted world size: a target of 1 under a
            // parent scale of 2 needs a local scale of 0.5. The lower bound prevents division by
            // zero under a parent scaled to 0.
            go.SetLocalScale(p / glm::max(glm::abs(above), glm::vec3(1e-6f)));
        }
        break;
    case TweenType::Alpha:
        if (engine::CanvasGroup* group = canvasGroup.Get()) {
            // Alpha uses x alone, yet ReadVec3 needs at least two entries, so a fade-in is written
            // as from [0, 0] to [1, 0].
            group->alpha = p.x;
        } else {
            engine::log::Error("Change Alpha need Component: [CanvasGroup]");
        }
        break;
    }
}
