#pragma once

#include "ui/battle/BattleSkills.h"
#include "ui/battle/SkillChoice.h"

#include <vector>

namespace GameUI {

// The battle dialogs' view of the battle being played: the skill-group service's pool, offers and
// picks, the hero's level and re-rolls, the map's clock and coin, the kills. Outside a battle it
// offers and lists nothing.
class BattleSkillSources final : public IBattleSkills, public ISkillChoice {
public:
    std::vector<OwnedSkill> Owned() const override;

    std::vector<Unit> Selector(int count) override;
    void Select(int index) override;
    bool HasPoolSkill(int groupId) const override;
    bool HasStoreSkill(int groupId) const override;
    int ReselectCount() const override;
    void SetReselectCount(int count) override;
    int ChapterCoin(int rank) const override;
    int Level() const override;
    int Time() const override;
    int MonsterKills() const override;
    void Grant(int groupId) override;
    void RewardCoin(int coin) override;

private:
    // Group ids of the last offer: a pick finds its unit again in the pool it was drawn from.
    std::vector<int> offered;
};

// Installs one shared source for the dialogs.
void InstallBattleSkillSources();

} // namespace GameUI
