#include "app/JoystickScript.h"

#include "battle/world/input/MobileJoystick.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "meta/AttributeBridgeManager.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/MainLobbyView.h"

#include <cmath>
#include <vector>

namespace {

MobileJoystick* FindJoystick() {
    for (const auto& root : engine::Scene::Main().Roots()) {
        std::vector<MobileJoystick*> found;
        root->GetComponentsInChildren(found);
        if (!found.empty())
            return found.front();
    }
    return nullptr;
}

} // namespace

JoystickScript::JoystickScript() {
    hook = engine::FrameLoop::Instance().AddHook(engine::FramePhase::Input, [this] { Step(); });
}

void JoystickScript::Step() {
    MobileJoystick* stick = FindJoystick();
    if (stick == nullptr && !battleAsked && UIMgr::Instance().GetWindow<GameUI::MainLobbyView>() != nullptr) {
        // The player's tap on the lobby's battle button.
        battleAsked = true;
        // A main-line battle of the player's chosen chapter, as the combat tab starts it.
        AttributeBridge::AttributeBridgeManager::Instance().StartNewBattle(
            AttributeBridge::BattleType::MainLine);
        engine::log::Info("self-play: into a battle");
        engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                          GameDefine::GameEntryDefine::Battle);
    }
    if (stick == nullptr || released)
        return;
    const glm::vec2 centre{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.2f};
    engine::PointerEventData data;
    if (time < 0.0f) {
        time = 0.0f;
        data.position = centre;
        stick->OnPointerDown(data);
        engine::log::Info("self-play: the joystick is held");
        return;
    }
    time += engine::Time::DeltaTime();
    if (time >= Duration) {
        data.position = centre;
        stick->OnPointerUp(data);
        released = true;
        engine::log::Info("self-play: the joystick is let go");
        return;
    }
    // From right, through up, to left: the hero walks an arch over the map.
    const float angle = time / Duration * 3.14159265f;
    data.position = centre + glm::vec2(std::cos(angle), std::sin(angle)) * (stick->DragRangeMax() * 0.8f);
    stick->OnDrag(data);
}
