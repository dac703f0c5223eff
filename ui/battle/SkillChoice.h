#pragma once

#include <vector>

namespace GameUI {

// What the level-up choice and the roulette read and write of the battle: the skill-group service's
// offer, pool and pick, the hero's re-rolls, the chapter's coin and the run's coin. The battle
// installs one; tests a fake.
class ISkillChoice {
public:
    struct Unit {
        int groupId = 0;
        // Index into the group's level list of the level the pick grants.
        int next = 0;
    };

    virtual ~ISkillChoice() = default;
    // Up to `count` units; may be empty.
    virtual std::vector<Unit> Selector(int count) = 0;
    // Applies unit `index` of the last offer.
    virtual void Select(int index) = 0;
    virtual bool HasPoolSkill(int groupId) const = 0;
    virtual bool HasStoreSkill(int groupId) const = 0;
    virtual int ReselectCount() const = 0;
    virtual void SetReselectCount(int count) = 0;
    virtual int ChapterCoin(int rank) const = 0;
    virtual int Level() const = 0;
    virtual int Time() const = 0;
    virtual int MonsterKills() const = 0;
    // One level of a group won on the roulette.
    virtual void Grant(int groupId) = 0;
    virtual void RewardCoin(int coin) = 0;

    // Borrowed until replaced; null: no choice can be offered.
    static void Set(ISkillChoice* choice);
    static ISkillChoice* Get();
};

} // namespace GameUI
