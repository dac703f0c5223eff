#pragma once

#include "engine/core/FrameLoop.h"

namespace engine {

// Something stepped once per frame by scaled time while its component is enabled.
class Ticking {
public:
    Ticking() = default;
    // A copy starts unregistered; its component registers it when enabled.
    Ticking(const Ticking&) {}
    Ticking& operator=(const Ticking&) { return *this; }
    virtual ~Ticking();

    virtual void Tick(float dt) = 0;
    void StartTicking();
    void StopTicking();

private:
    bool ticking_ = false;
};

} // namespace engine
