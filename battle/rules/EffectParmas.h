#pragma once

#include "battle/world/Behaviours.h"

#include <glm/vec2.hpp>

#include <string>

// The run-time parameters an effect may be created with, passed along in an EffectParamList.
struct EffectParmas {
    // The entity the effect applies to: the one hit.
    struct TargetInfo final : IEffectParams {
        explicit TargetInfo(int target = -1) : target(target) {}
        int target;
    };
    // Contact point and collision layer name of a hit.
    struct HitInfo final : IEffectParams {
        glm::vec2 position{0.0f};
        std::string layer;
    };
    // Where to apply the effect.
    struct TransformInfo final : IEffectParams {
        explicit TransformInfo(glm::vec2 position = glm::vec2(0.0f)) : position(position) {}
        glm::vec2 position;
    };
    // Added to a buff row's duration.
    struct DurationInfo final : IEffectParams {
        explicit DurationInfo(float duration = 0.0f) : duration(duration) {}
        float duration;
    };
    // Replaces a heal's fraction and amount.
    struct CureInfo final : IEffectParams {
        float precent = 0.0f;
        float value = 0.0f;
    };
    // The bullet that caused the effect.
    struct BulletInfo final : IEffectParams {
        BulletAttribute attributes;
        int entity = -1;
        int id = 0;
    };
    // Kind of the skill that created the effect.
    struct SkillInfo final : IEffectParams {
        explicit SkillInfo(GameConfig::Enum::SkillType type = {}) : type(type) {}
        GameConfig::Enum::SkillType type;
    };
};
