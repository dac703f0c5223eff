/*
 * Holds the installed skill source, which must stay alive while set, and forwards Current to it.
 */
#include "ui/battle/BattleSkills.h"

namespace GameUI {

namespace {
const IBattleSkills* installed = nullptr;
}

void IBattleSkills::Set(const IBattleSkills* skills) {
    installed = skills;
}

std::vector<OwnedSkill> IBattleSkills::Current() {
    return installed == nullptr ? std::vector<OwnedSkill>{} : installed->Owned();
}

} // namespace GameUI
