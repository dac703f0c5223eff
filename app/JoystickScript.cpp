/*
 * Steers the game in the Input phase in one of two modes. Without a joystick or a battle service,
 * Step lets go of the pilot and may press start in the lobby; with both, it turns the pilot's
 * direction into pointer events on the stick. A filled `pilot` marks a battle in hand, and
 * battleAsked blocks a second press until that battle's joystick has come and gone.
 */
#include "app/JoystickScript.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameStatus.h"
#include "battle/world/input/MobileJoystick.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/CombatWidget.h"
#include "ui/lobby/MainLobbyView.h"

#include <vector>

namespace {

// Searches the scene anew on each call, so no pointer to a joystick is kept from one frame to the
// next. Returns null when there is none.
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

JoystickScript::JoystickScript(const DialogScript& eyes_, bool reckless_) : eyes(eyes_), reckless(reckless_) {
    hook = engine::FrameLoop::Instance().AddHook(engine::FramePhase::Input, [this] { Step(); });
}

void JoystickScript::PressStart() {
    auto* lobby = UIMgr::Instance().GetWindow<GameUI::MainLobbyView>();
    auto* combat =
        lobby == nullptr
            ? nullptr
            : dynamic_cast<GameUI::CombatWidget*>(lobby->GetWeightDic(GameUI::CenterWeigetType::Combat));
    // The wait counts only while the combat tab is the current one; switching away sets it back to
    // zero.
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
    const GameService* service = GameMgr::Instance().Service();
    if (stick == nullptr || service == nullptr) {
        // The battle is over. Clearing battleAsked lets PressStart run again in this same step,
        // unless a win was seen.
        if (pilot) {
            pilot.reset();
            battleAsked = false;
            engine::log::Info("self-play: the joystick is let go");
        }
        if (!battleAsked && !eyes.Won())
            PressStart();
        return;
    }
    if (!pilot) {
        pilot.emplace(*service);
        engine::log::Info("self-play: the pilot holds the joystick");
    }
    // While the game is not running no event is sent, and the pilot is kept for when it goes on.
    if (!GameStatus::IsRunning)
        return;
    const glm::vec2 way = reckless ? -pilot->Next() : pilot->Next();
    // A fresh press each frame: a dialog that closed may have reset the stick meanwhile.
    const glm::vec2 centre{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.2f};
    engine::PointerEventData data;
    data.position = centre;
    stick->OnPointerDown(data);
    // A direction of length 1 drags to 80% of the stick's range: with a range of 100, (1, 0) ends
    // 80 to the right of the centre.
    data.position = centre + way * (stick->DragRangeMax() * Reach);
    stick->OnDrag(data);
}
