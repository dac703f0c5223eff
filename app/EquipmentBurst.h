#pragma once

#include "engine/core/FrameLoop.h"

// A save stress run: once the lobby shows, every frame grants pistols through the hub, wears one when
// the weapon slot is empty, and every few frames merges all, so each save lands in mid-burst.
class EquipmentBurst {
public:
    static constexpr int kPistol = 3001001;
    static constexpr int kGrantsPerFrame = 3;
    static constexpr int kFramesPerMerge = 4;

    EquipmentBurst();

private:
    void Step();

    int frames = 0;
    engine::Hook hook;
};
