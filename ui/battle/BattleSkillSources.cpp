/*
 * Answers the battle dialogs from the services of the running battle. Each call looks its service
 * up afresh, so nothing is held across battles except the group ids of the last offer. The skill
 * choice has an order: Selector draws an offer and records its ids, Select turns an index into an
 * id, and Grant finds that id in the pool and applies it. Without a battle, reads give empty
 * lists, false or 0, and writes do nothing.
 */
#include "ui/battle/BattleSkillSources.h"

#include "battle/rules/HeroService.h"
#include "battle/rules/MapService.h"
#include "battle/rules/SkillGroupService.h"
#include "battle/world/StatisticsService.h"
#include "engine/core/Log.h"
#include "ui/battle/BattleServices.h"
#include "ui/battle/BattleUiHelpers.h"

#include <algorithm>

namespace GameUI {

namespace {
using GameConfig::Enum::SkillGroupType;

// A skill without a row counts as level 1.
int SkillLevel(int skillId) {
    const auto* skill = SkillRow(skillId);
    return skill == nullptr ? 1 : skill->Level;
}
} // namespace

std::vector<OwnedSkill> BattleSkillSources::Owned() const {
    std::vector<OwnedSkill> owned;
    const auto* groups = BattleService<SkillGroupService>();
    if (groups == nullptr) {
        return owned;
    }
    for (const SkillGroupService::Unit* unit : groups->Store()) {
        const auto* row = unit->Config();
        if (row == nullptr) {
            // A unit without a table row has no name or icon to show, so it is left out of the
            // list.
            continue;
        }
        OwnedSkill skill;
        skill.groupId = row->ID;
        skill.icon = row->Icon;
        skill.name = row->Name;
        skill.skills = row->Group;
        // Appended without removing duplicates: an id in both lists appears twice.
        skill.skills.insert(skill.skills.end(), row->Statisics.begin(), row->Statisics.end());
        skill.level = SkillLevel(unit->GetSkillID());
        skill.normal = unit->HasType(SkillGroupType::NORMAL);
        skill.height = unit->HasType(SkillGroupType::HEIGHT);
        owned.push_back(std::move(skill));
    }
    return owned;
}

// Replaces the previous offer, even when there is no battle, so old indices cannot pick from it.
std::vector<ISkillChoice::Unit> BattleSkillSources::Selector(int count) {
    offered.clear();
    std::vector<Unit> offer;
    auto* groups = BattleService<SkillGroupService>();
    if (groups == nullptr) {
        return offer;
    }
    for (const SkillGroupService::Unit* unit : groups->Selector(count)) {
        // Both lists grow together, so the index a dialog shows is the index Select expects.
        offered.push_back(unit->GroupID);
        offer.push_back({unit->GroupID, unit->Next});
    }
    return offer;
}

// The index counts from 0: after an offer of three, 0 to 2 are valid, and anything else logs a
// warning.
void BattleSkillSources::Select(int index) {
    if (index < 0 || index >= static_cast<int>(offered.size())) {
        engine::log::Warning("no skill offer {} to pick; nothing changes", index);
        return;
    }
    Grant(offered[static_cast<std::size_t>(index)]);
}

// Also usable without an offer, as long as the group is in the pool. The service wants its own
// unit, hence the search by id.
void BattleSkillSources::Grant(int groupId) {
    auto* groups = BattleService<SkillGroupService>();
    if (groups == nullptr) {
        engine::log::Warning("no battle to grant skill group {} in", groupId);
        return;
    }
    const auto pool = groups->Pool();
    const auto found = std::find_if(pool.begin(), pool.end(), [groupId](const SkillGroupService::Unit* unit) {
        return unit->GroupID == groupId;
    });
    if (found == pool.end()) {
        engine::log::Error("skill group {} is not in the battle's pool; nothing changes", groupId);
        return;
    }
    groups->Select(**found);
}

bool BattleSkillSources::HasPoolSkill(int groupId) const {
    const auto* groups = BattleService<SkillGroupService>();
    return groups != nullptr && groups->HasPoolSkill(groupId);
}

bool BattleSkillSources::HasStoreSkill(int groupId) const {
    const auto* groups = BattleService<SkillGroupService>();
    return groups != nullptr && groups->HasStoreSkill(groupId);
}

int BattleSkillSources::ReselectCount() const {
    const auto* hero = BattleService<HeroService>();
    return hero == nullptr ? 0 : hero->ReselectCount();
}

void BattleSkillSources::SetReselectCount(int count) {
    if (auto* hero = BattleService<HeroService>()) {
        hero->SetReselectCount(count);
    }
}

int BattleSkillSources::ChapterCoin(int rank) const {
    const auto* map = BattleService<MapService>();
    return map == nullptr ? 0 : map->GetChapterCoin(rank);
}

int BattleSkillSources::Level() const {
    const auto* hero = BattleService<HeroService>();
    return hero == nullptr ? 0 : hero->Level();
}

int BattleSkillSources::Time() const {
    const auto* map = BattleService<MapService>();
    // Cuts off fractions: 59.9 becomes 59.
    return map == nullptr ? 0 : static_cast<int>(map->RealTime());
}

int BattleSkillSources::MonsterKills() const {
    const auto* statistics = BattleService<StatisticsService>();
    return statistics == nullptr ? 0 : statistics->MonsterKills();
}

void BattleSkillSources::RewardCoin(int coin) {
    if (auto* statistics = BattleService<StatisticsService>()) {
        statistics->RewardCoin(coin);
    }
}

void InstallBattleSkillSources() {
    // One static object serves both interfaces and lives until the program ends, so the installed
    // pointers stay valid across battles.
    static BattleSkillSources sources;
    IBattleSkills::Set(&sources);
    ISkillChoice::Set(&sources);
}

} // namespace GameUI
