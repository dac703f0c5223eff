#include "engine/core/Ticker.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// After the game's Update callbacks and the tweens, before LateUpdate.
constexpr int kTickOrder = 1100;

struct Ticker {
    std::vector<Ticking*> items;
    Hook hook;

    static Ticker& Instance() {
        static Ticker ticker;
        return ticker;
    }
    Ticker() {
        hook = FrameLoop::Instance().AddHook(
            FramePhase::Update,
            [this] {
                // Ticking may enable or disable others; step those present at the start that remain.
                const std::vector<Ticking*> current = items;
                const float dt = Time::DeltaTime();
                for (Ticking* item : current) {
                    if (std::find(items.begin(), items.end(), item) != items.end()) {
                        item->Tick(dt);
                    }
                }
            },
            kTickOrder);
    }
};
} // namespace

Ticking::~Ticking() {
    StopTicking();
}

void Ticking::StartTicking() {
    if (!ticking_) {
        Ticker::Instance().items.push_back(this);
        ticking_ = true;
    }
}

void Ticking::StopTicking() {
    if (ticking_) {
        std::erase(Ticker::Instance().items, this);
        ticking_ = false;
    }
}

} // namespace engine
