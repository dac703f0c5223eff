#pragma once

#include "config/battle/SkillTables.h"

#include <string_view>

namespace engine {
class SceneObject;
class UiImage;
} // namespace engine

namespace GameUI {

// Null-safe: a missing bound child is left alone.
void SetActive(engine::SceneObject* go, bool active);
// A battle sound by its clip name, on the sound channel.
void PlayBattleSound(std::string_view clip);
// Pops the battle procedure at the next frame: a pop from inside a procedure's own entry would
// leave the procedure system pointing at the wrong state.
void PopProcedureNextFrame();

// Table rows of the skill groups and skills; null for an id without a row.
const GameConfig::Internal::SkillGroupCfg* SkillGroupRow(int id);
const GameConfig::Internal::SkillCfg* SkillRow(int id);
bool HasKind(GameConfig::Enum::SkillGroupType type, GameConfig::Enum::SkillGroupType bit);
// The skill atlas's sprite for a group's icon id; null-safe.
void SetSkillIcon(engine::UiImage* image, int icon);

} // namespace GameUI
