/*
 * Merges named holders and pauses sent by others into one state, sending a bus event when its own
 * holders change that state and flagging it so its listeners do not count it as external.
 */
#include "ui/core/PauseHolders.h"

#include "shell/GameEvents.h"

void PauseHolders::Init() {
    const auto& events = GameEvents::BattleEvent::Get();
    auto& bus = engine::EventBus::Instance();
    pause = bus.Subscribe(events.OnGamePause, [this] {
        if (!sending) {
            external = true;
        }
    });
    resume = bus.Subscribe(events.OnGameResume, [this] {
        if (!sending) {
            external = false;
        }
    });
}

void PauseHolders::Hold(const std::string& holder) {
    const bool wasPaused = Paused();
    holders.insert(holder);
    if (!wasPaused) {
        sending = true;
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnGamePause);
        sending = false;
    }
}

void PauseHolders::Release(const std::string& holder) {
    // With A and B holding, releasing A sends nothing and releasing B resumes; an unknown name is
    // ignored.
    if (holders.erase(holder) == 0 || Paused()) {
        return;
    }
    sending = true;
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnGameResume);
    sending = false;
}
