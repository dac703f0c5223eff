#include "app/JoystickScript.h"

#include "battle/world/input/MobileJoystick.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/CombatWidget.h"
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

void JoystickScript::PressStart() {
    auto* lobby = UIMgr::Instance().GetWindow<GameUI::MainLobbyView>();
    auto* combat =
        lobby == nullptr
            ? nullptr
            : dynamic_cast<GameUI::CombatWidget*>(lobby->GetWeightDic(GameUI::CenterWeigetType::Combat));
    if (combat == nullptr || combat->m_btn_Start == nullptr || lobby->CurWeight() != combat) {
        lobbyTime = 0.0f;
        return;
    }
    // The player looks at the lobby a moment before the tap.
    lobbyTime += engine::Time::DeltaTime();
    if (lobbyTime < LobbyLook)
        return;
    battleAsked = true;
    engine::log::Info("self-play: the start button is pressed");
    combat->m_btn_Start->OnClick().Invoke();
}

void JoystickScript::Step() {
    MobileJoystick* stick = FindJoystick();
    if (stick == nullptr && !battleAsked)
        PressStart();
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
