#pragma once

#include "battle/world/EcsComponent.h"
#include "engine/core/FrameLoop.h"
#include "engine/view/Camera.h"

#include <cstdint>
#include <vector>

// A battle scene without rules: the battle host drawing frame-animated hero, monsters, bullets,
// items and effects, with monsters flashing and squashing under floating damage numbers.
class BattleDrawDemo {
public:
    BattleDrawDemo();
    ~BattleDrawDemo();
    BattleDrawDemo(const BattleDrawDemo&) = delete;
    BattleDrawDemo& operator=(const BattleDrawDemo&) = delete;

private:
    int Spawn(const char* visual, glm::vec2 position, bool single);
    void Hit();

    EcsComponent host_;
    engine::Camera* camera_ = nullptr;
    std::vector<int> monsters_;
    std::uint32_t seed_ = 2463534242u;
    int frame_ = 0;
    engine::Hook update_;
};
