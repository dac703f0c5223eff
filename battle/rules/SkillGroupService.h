#pragma once

#include "battle/world/ServiceBase.h"
#include "config/battle/SkillTables.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The skill groups the level-ups, lucky boxes and coin boxes offer: each group's weight and level,
// which groups the hero holds, the battle's rule row, the offers and the picks, and the resume
// record.
class SkillGroupService final : public ServiceBase {
public:
    // One skill group of the battle's pool; the pool, the held list and the offers share the objects.
    class Unit {
    public:
        int Weight = 0;
        // Level the hero holds: the skill is Group[Index].
        int Index = 0;
        // Level the next pick grants; the number of counted picks.
        int Next = 0;
        int GroupID = 0;
        bool IsStore = false;
        // At its last level: never offered again.
        bool IsDirty = false;

        // The InSkillGroup row; null, logged, when it has none.
        const GameConfig::Internal::SkillGroupCfg* Config() const;
        // The row names skills to remove or skills the hero must hold.
        bool HasCondition() const;
        int GetSkillID() const;
        int GetGroupID() const;
        // The id is one of the group's levels or counts toward its damage.
        bool HasSkill(int id) const;
        bool HasType(GameConfig::Enum::SkillGroupType bit) const;
        int Length() const;
    };
    using Units = std::vector<Unit*>;

    struct UserData {
        std::vector<std::unique_ptr<Unit>> pool;
        int nolrmalCount = 0;
        int passiveCount = 0;
        int skillRuleID = 0;

        std::string ToJson() const;
        // Null for a text that is no record, and for a record with any unit this battle cannot hold:
        // a group without a row, a level outside its list, or a group listed twice.
        static std::optional<UserData> FromJson(const std::string& text);
    };

    // One unit per group with a positive weight, in table order.
    SkillGroupService();

    // The weapon's group joins the pool and is picked; the battle's weights are set at its start.
    void OnNew() override;
    // A fresh pool is shuffled and its weights drawn here, once the battle's seed is in, so the seed
    // alone decides the offers.
    void OnStart() override;
    // A stored pool that cannot be held is dropped with a warning and the pool starts fresh.
    bool OnLoad(const std::string& text) override;
    std::string OnSave() override { return userData.ToJson(); }
    void OnDestroy() override;
    void OnSettle(AttributeBridge::SettleInfo& info) const override;
    std::string_view ClassName() const override { return "SkillGroupService"; }

    Units Pool() const;
    // The held units, in pool order.
    Units Store() const;
    // Group ids of the held active and passive groups.
    std::vector<int> ActiveSkills() const { return HeldGroupIDs(GameConfig::Enum::SkillGroupType::NORMAL); }
    std::vector<int> PassiveSkills() const { return HeldGroupIDs(GameConfig::Enum::SkillGroupType::PASSIVE); }
    int NormalCount() const { return userData.nolrmalCount; }
    int PassiveCount() const { return userData.passiveCount; }
    int SkillRuleID() const { return userData.skillRuleID; }

    // Up to `MaxSelectCount` admitted units drawn by weight; with none admitted, the first supply
    // groups. May be empty. The list is the service's own and the next call overwrites it.
    const Units& Selector(int MaxSelectCount);
    void Select(Unit& unit);

    Units GetHeightSkill() const;
    Units GetSupplySkill() const;
    Units GetCoinSkill() const;
    bool IsResume(const Unit& unit) const;
    bool HasPoolSkill(int ID) const;
    bool HasStoreSkill(int ID) const;
    // Off the hero at death, back at revival.
    void StoreSkill() const;
    void ReStoreSkill() const;

    // Once per fresh battle: shuffles the pool, picks the battle's rule row from `ruleIDs` and
    // doubles the weights it names.
    void ChangeSkillWeight(const std::vector<int>& ruleIDs);
    bool IsGroupActive(const Unit& unit, const Units& held) const;
    static bool CheckCondition(const Unit& unit, const Units& held);

private:
    std::vector<int> HeldGroupIDs(GameConfig::Enum::SkillGroupType bit) const;
    void Reset();
    void Count(const Unit& unit, int amount);
    void ApplyRule(Unit& unit);

    UserData userData;
    Units selector;
    bool fresh = false;
};
