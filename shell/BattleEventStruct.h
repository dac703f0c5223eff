#pragma once

#include <glm/vec2.hpp>

#include <string>

namespace GameEvents {

// Payloads of the battle events that carry more than one value.
struct BattleEventStruct {
    struct BossHPChange {
        float max = 0;
        float current = 0;
        // The boss's monster row id as decimal text.
        std::string name;
    };

    struct HeroWeaponCD {
        float max = 0;
        float current = 0;
    };

    // An off-screen item the heads-up display points at.
    struct ItemTips {
        int id = 0;
        glm::vec2 position{0.0f};
        float distance = 0;
    };
};

} // namespace GameEvents
