/*
 * Stateless helpers shared by the battle screens: null-guarded changes to bound children, battle
 * sounds, skill table lookups and a delayed procedure pop. The pop runs as a one-frame routine, so
 * its event is sent after the caller has returned.
 */
#include "ui/battle/BattleUiHelpers.h"

#include "config/battle/SkillTables.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Routine.h"
#include "engine/events/EventBus.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "shell/ConfigMgr.h"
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

const GameConfig::Internal::SkillGroupCfg* SkillGroupRow(int id) {
    return ConfigMgr::Instance().Tables().InSkillGroup().GetOrDefault(id);
}

const GameConfig::Internal::SkillCfg* SkillRow(int id) {
    return ConfigMgr::Instance().Tables().InSkill().GetOrDefault(id);
}

// The enum values act as bit masks, so a type can be of several kinds at once: 6 shares a bit with
// 2 and with 4 but not with 1. A zero on either side gives false.
bool HasKind(GameConfig::Enum::SkillGroupType type, GameConfig::Enum::SkillGroupType bit) {
    return (static_cast<int>(type) & static_cast<int>(bit)) != 0;
}

void SetSkillIcon(engine::UiImage* image, int icon) {
    if (image != nullptr) {
        image->SetSprite(
            engine::Assets::Instance().LoadSprite("SpriteAtlas/Icons/Skill", std::to_string(icon)));
    }
}

} // namespace GameUI
