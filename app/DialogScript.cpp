/*
 * Plays the battle's dialogs one step per LateUpdate. Step looks for the dialogs in a fixed order,
 * deals with the first one shown and returns; only when none shows does it go on to the pictures
 * of the battle itself and the press on pause. Ready delays each action until the window has
 * settled, and `pictured` holds picture names as well as markers for presses, so that each happens
 * once per run. When the heads-up display is gone after a win, EndInLobby takes over.
 */
#include "app/DialogScript.h"

#include "battle/world/GameProcedureDefine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "shell/GameEvents.h"
#include "ui/battle/HeroDieView.h"
#include "ui/battle/MainBattleView.h"
#include "ui/battle/MessageBoxView.h"
#include "ui/battle/PauseView.h"
#include "ui/battle/ResultViews.h"
#include "ui/battle/SelectSkillView.h"
#include "ui/battle/SkillTrainView.h"
#include "ui/battle/StatisticsView.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/GuideView.h"
#include "ui/lobby/MainLobbyView.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

// Does nothing for a null or hidden button, so a caller can press several alternatives in a row
// and only those on screen react.
void Press(engine::Button* button) {
    if (button != nullptr && button->Owner()->ActiveInHierarchy()) {
        engine::EventSystem::Click(button->Owner());
    }
}

// A dialog over the heads-up display, opening or open.
bool DialogShown() {
    // These are the same windows Step handles below. A dialog handled there but not listed here
    // would not hold back the pictures of the battle.
    return UIMgr::Instance().GetShownWindow<GameUI::StatisticsView>() ||
           UIMgr::Instance().GetShownWindow<GameUI::MessageBoxView>() ||
           UIMgr::Instance().GetShownWindow<GameUI::PauseView>() ||
           UIMgr::Instance().GetShownWindow<GameUI::BattleGuideView>() ||
           UIMgr::Instance().GetShownWindow<GameUI::SelectSkillView>() ||
           UIMgr::Instance().GetShownWindow<GameUI::SkillTrainView>() ||
           UIMgr::Instance().GetShownWindow<GameUI::HeroDieView>() ||
           UIMgr::Instance().GetShownWindow<GameUI::FailedNormalView>() ||
           UIMgr::Instance().GetShownWindow<GameUI::FailedChallengeView>() ||
           UIMgr::Instance().GetShownWindow<GameUI::RewardNormalView>() ||
           UIMgr::Instance().GetShownWindow<GameUI::RewardChallengeView>();
}

} // namespace

DialogScript::DialogScript(std::string screenshotDir, bool givesUp_)
    : dir(std::move(screenshotDir)), givesUp(givesUp_) {
    hook = engine::FrameLoop::Instance().AddHook(engine::FramePhase::LateUpdate, [this] { Step(); });
    // Follows every change of procedure, so inBoss turns false again when the fight moves on from
    // Boss.
    procedure = engine::EventBus::Instance().Subscribe(
        GameEvents::BattleEvent::Get().OnChangeProcedure, [this](GameProcedure::GameProcedureDefine define) {
            inBoss = define == GameProcedure::GameProcedureDefine::Boss;
        });
}

// Inserting the name is also the test for the first time: "pause" gives battle_pause.png once, and
// later calls return early. Erasing a name from `pictured` allows the picture again. Without a
// folder the name is not recorded.
void DialogScript::Picture(const std::string& name) {
    if (dir.empty() || !pictured.insert(name).second) {
        return;
    }
    const std::string path = (std::filesystem::path(dir) / ("battle_" + name + ".png")).string();
    engine::Renderer::Instance().RequestScreenshot(path);
    engine::log::Info("self-play: picture of {}", name);
}

// The remembered name lasts until the next step, which either erases it from `pictured` because a
// dialog has shown up, or forgets it because the picture stands.
void DialogScript::PictureScene(const std::string& name) {
    if (pictured.contains(name))
        return;
    Picture(name);
    scenePicture = name;
}

// There is one timer for all windows, and a change of name restarts it, so the first call with a
// new name returns false. Step clears the name when no dialog shows, which makes a window that
// opens a second time wait again.
bool DialogScript::Ready(const std::string& window) {
    const double now = engine::Time::RealtimeSinceStartup();
    if (shownWindow != window) {
        shownWindow = window;
        shownSince = now;
    }
    return now - shownSince >= Settle;
}

// Works over several steps: the first sight of the lobby starts the clock, the picture follows
// after LobbyLook, and the step after that asks to quit. A lobby first seen at 50.0 is pictured at
// the first step from 52.0 on. If the lobby goes away in between, the clock starts over.
void DialogScript::EndInLobby() {
    const auto* lobby = UIMgr::Instance().GetShownWindow<GameUI::MainLobbyView>();
    if (lobby == nullptr) {
        lobbySince = -1.0;
        return;
    }
    const double now = engine::Time::RealtimeSinceStartup();
    if (lobbySince < 0.0) {
        lobbySince = now;
        engine::log::Info("self-play: the battle is won, back in the lobby");
    } else if (ending) {
        engine::FrameLoop::Instance().RequestQuit();
    } else if (now - lobbySince >= LobbyLook) {
        // The picture is drawn at the end of this frame; the run ends at the next.
        Picture("won_lobby");
        ending = true;
    }
}

void DialogScript::Step() {
    auto* hud = UIMgr::Instance().GetWindow<GameUI::MainBattleView>();
    if (hud == nullptr) {
        // Clocks belong to one battle and are reset here, while `pictured` and `paused` belong to
        // the run: a second battle is neither pictured nor paused again for the same reason.
        battleTime = -1.0;
        bossSince.reset();
        if (won)
            EndInLobby();
        return;
    }
    // Starts at 0 on the first step of a battle and adds unscaled time, so the seconds spent in
    // dialogs count too.
    battleTime = battleTime < 0.0 ? 0.0 : battleTime + engine::Time::UnscaledDeltaTime();
    const double now = engine::Time::RealtimeSinceStartup();
    // While a dialog shows, clearSince moves along with the clock, so the settling time below
    // counts from the last step with a dialog. The negative value covers the very first step.
    if (DialogShown() || clearSince < 0.0) {
        clearSince = now;
        // A dialog that opened in the frame of a picture of the battle is in it: the picture is taken again.
        if (!scenePicture.empty())
            pictured.erase(scenePicture);
        scenePicture.clear();
    }
    // The windows reached from the pause window are tested before it. With PauseView tested first,
    // its buttons would be pressed underneath the leave question.
    if (auto* damage = UIMgr::Instance().GetShownWindow<GameUI::StatisticsView>()) {
        if (Ready("StatisticsView")) {
            // The window closes at once, so it is pictured before the press, at the next step.
            if (pictured.insert("statistics_closed").second) {
                Picture("statistics");
            } else {
                Press(damage->m_btn_close);
            }
        }
        return;
    }
    // Asked from the pause window, which stays open below it: the player stays.
    if (auto* leave = UIMgr::Instance().GetShownWindow<GameUI::MessageBoxView>()) {
        if (Ready("MessageBoxView")) {
            Picture("leave");
            Press(leave->m_btn_continue);
        }
        return;
    }
    if (auto* pause = UIMgr::Instance().GetShownWindow<GameUI::PauseView>()) {
        if (Ready("PauseView")) {
            Picture("pause");
            const std::array<engine::Button*, 3> next{pause->m_btn_statistics, pause->m_btn_home,
                                                      pause->m_btn_continue};
            // The first look presses statistics, the second home, and the third and later ones
            // continue, since min holds the index at 2.
            Press(next[static_cast<std::size_t>(std::min(pauseLooks++, 2))]);
        }
        return;
    }
    if (auto* guide = UIMgr::Instance().GetShownWindow<GameUI::BattleGuideView>()) {
        if (Ready("BattleGuideView")) {
            Picture("guide");
            // "Tap anywhere": the window's mask closes it.
            if (engine::UiImage* mask = guide->ModalImage()) {
                engine::EventSystem::Click(mask->Owner());
            }
        }
        return;
    }
    // Only the first offer of the run spends a step on the picture; later offers are pressed as
    // soon as they are ready. The choice is the first card, and if there is none the step simply
    // passes and the next one looks again.
    if (auto* choice = UIMgr::Instance().GetShownWindow<GameUI::SelectSkillView>()) {
        if (Ready("SelectSkillView")) {
            // The offer is pictured before a card is pressed, at the next step.
            if (pictured.insert("select_skill_pressed").second) {
                Picture("select_skill");
            } else if (GameUI::SelectSkillWidget* card = choice->groupWidgets[0]) {
                Press(card->m_btn_select);
            }
        }
        return;
    }
    // One window goes through three stages, and each hands Ready a name of its own, so every stage
    // gets its full settling time. The same button starts the wheel and leaves the results.
    if (auto* wheel = UIMgr::Instance().GetShownWindow<GameUI::SkillTrainView>()) {
        // Start the wheel, picture it spinning, and go on once the wins are listed.
        if (!wheel->startDisplay && Ready("SkillTrainView")) {
            Press(wheel->m_btn_continue);
        } else if (wheel->startDisplay && !wheel->ResultsShown() && Ready("SkillTrainViewSpin")) {
            Picture("roulette");
        } else if (wheel->ResultsShown() && Ready("SkillTrainViewResults")) {
            Picture("roulette_result");
            Press(wheel->m_btn_continue);
        }
        return;
    }
    if (auto* die = UIMgr::Instance().GetShownWindow<GameUI::HeroDieView>()) {
        if (Ready("HeroDieView")) {
            // Pictured before a press, which may start an advert over it, at the next step.
            if (pictured.insert("revive_pressed").second) {
                Picture("revive");
                return;
            }
            if (givesUp) {
                Press(die->m_btn_exit);
                return;
            }
            // An advert first (headless ones play to the end), else whichever pay button shows.
            Press(die->m_btn_ad);
            // The window is looked up again after a press because that press may have closed it.
            // The other ways to pay are tried only while it still shows, and the exit comes last.
            if (UIMgr::Instance().GetShownWindow<GameUI::HeroDieView>() != nullptr) {
                Press(die->m_btn_reviveCoin);
                Press(die->m_btn_daimond);
            }
            if (UIMgr::Instance().GetShownWindow<GameUI::HeroDieView>() != nullptr) {
                Press(die->m_btn_exit);
            }
        }
        return;
    }
    GameUI::ResultViewBase* result = nullptr;
    std::string name;
    // Each assignment in the condition keeps the first window found. The normal and challenge
    // variants share a name, and that name serves as the timer key, the picture name and the
    // verdict below.
    if ((result = UIMgr::Instance().GetShownWindow<GameUI::FailedNormalView>()) ||
        (result = UIMgr::Instance().GetShownWindow<GameUI::FailedChallengeView>())) {
        name = "result_failed";
    } else if ((result = UIMgr::Instance().GetShownWindow<GameUI::RewardNormalView>()) ||
               (result = UIMgr::Instance().GetShownWindow<GameUI::RewardChallengeView>())) {
        name = "result_reward";
    }
    if (result != nullptr) {
        if (Ready(name)) {
            Picture(name);
            // Both flags only ever turn true. `won` lets EndInLobby run and keeps JoystickScript
            // from starting another battle.
            won = won || name == "result_reward";
            lost = lost || name == "result_failed";
            Press(result->m_btn_continue);
        }
        return;
    }
    shownWindow.clear();
    scenePicture.clear();
    // Taken once per battle and measured in battleTime: a boss fight that begins at 200 is
    // pictured from 206 on.
    if (inBoss && !bossSince)
        bossSince = battleTime;
    // Once the last dialog has closed.
    if (now - clearSince >= Settle) {
        if (battleTime >= HudAt)
            PictureScene("hud");
        if (battleTime >= CrowdAt)
            PictureScene("crowd");
        // Once the boss's entrance flash has faded.
        if (inBoss && battleTime - *bossSince >= BossLook)
            PictureScene("boss");
    }
    // Reached only when no dialog shows, so a dialog open at PauseAt delays the press until it has
    // closed.
    if (!paused && battleTime >= PauseAt) {
        paused = true;
        engine::log::Info("self-play: pause");
        Press(hud->m_btn_pause);
    }
}
