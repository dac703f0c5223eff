#include "ui/battle/BattleUiHelpers.h"

#include "engine/audio/Audio.h"
#include "engine/core/Routine.h"
#include "engine/events/EventBus.h"
#include "engine/scene/SceneObject.h"
#include "shell/GameEvents.h"

#include <string>

namespace GameUI {

void SetActive(engine::SceneObject* go, bool active) {
    if (go != nullptr) {
        go->SetActive(active);
    }
}

void PlayBattleSound(std::string_view clip) {
    engine::Audio::Instance().PlaySound("Sound/Battle/" + std::string(clip) + ".ogg");
}

namespace {
engine::Routine PopAfterAFrame() {
    co_await engine::WaitFrame();
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure);
}
} // namespace

void PopProcedureNextFrame() {
    engine::Routines::Start(PopAfterAFrame());
}

} // namespace GameUI
