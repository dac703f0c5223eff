#pragma once

#include "battle/bridge/Attributes.h"
#include "battle/world/ServiceBase.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The player's hero: its entity, position and attribute set, experience and levels, revives, and the
// resume record.
class HeroService final : public ServiceBase {
public:
    // Caps a stored record must stay within; beyond them it is not a record this game wrote.
    static constexpr int kMaxCounter = 1000;
    static constexpr int kMaxExp = 100000000;

    struct UserData {
        int exp = 0;
        int level = 1;
        int reviveTimes = 0;
        int autoReviveTimes = 0;
        float hpPorgress = 1.0f;
        int extraSkillStart = 0;
        int reselectCount = 0;
        std::vector<int> reviveTime;

        std::string ToJson() const;
        // Null for a text that is no record, a level without a row or counters out of range.
        static std::optional<UserData> FromJson(const std::string& text);
    };

    // The hero's set for the battle, from the hero row's attributes, with its derived values,
    // regeneration and hit protection; kept as heroAttributes.
    std::shared_ptr<Attributes> NewAttributes();

    void OnNew() override;
    bool OnLoad(const std::string& text) override;
    void OnStart() override;
    std::string OnSave() override { return userData.ToJson(); }
    std::string_view ClassName() const override { return "HeroService"; }

    // Experience of a collected item, raised by the hero's experience bonus and truncated.
    void IncreaseExp(float exp);
    // Once a frame from the hero system: starting picks, the catching-up bar and level-ups.
    void Update();
    void LevelUp();
    void Revive(bool isAuto);

    void SetHeroPosition(glm::vec2 position);
    bool HasChangePosition() const { return hasChangePosition; }
    void ClearChangePosition() { hasChangePosition = false; }
    int ReviveTimes() const { return userData.reviveTimes; }
    int AutoReviveTimes() const { return userData.autoReviveTimes; }
    int ReselectCount() const { return userData.reselectCount; }
    void SetReselectCount(int value) { userData.reselectCount = value; }
    const std::vector<int>& ReviveTime() const { return userData.reviveTime; }
    void OnSettle(AttributeBridge::SettleInfo& info) const override;
    int Level() const { return userData.level; }
    int Exp() const { return userData.exp; }
    float ExpTemp() const { return expTemp; }
    bool IsLive() const;
    float HeroHpPorgress() const { return userData.hpPorgress; }
    // The shown experience as a share of the current level's need, 0 to 1.
    float ExpPorgress() const;
    int ExtraSkillStart() const { return userData.extraSkillStart; }
    engine::SceneObject* Weapon() const { return weapon.Get(); }
    void SetWeapon(engine::SceneObject* value) { weapon = value; }

    int heroEntity = -1;
    glm::vec2 heroPosition{0.0f};
    glm::vec2 heroDirection{0.0f, 1.0f};
    // Toward the target that aiming skills lock on to.
    glm::vec2 lockedDirection{0.0f, 1.0f};
    std::shared_ptr<Attributes> heroAttributes;

private:
    void OnChangeHP(float hp);
    // The lobby's extra skill entries, each one's effects put on the hero at the start.
    void CreateExtraSkillEntries() const;
    // Every live bullet hears of it.
    static void OnBulletAttributeChange(int attribute, float value);
    float AttributeOf(GameConfig::Enum::Attribute id) const;

    UserData userData;
    float expTemp = 0.0f;
    bool hasChangeExp = false;
    bool hasChangePosition = false;
    bool isNew = false;
    engine::Handle<engine::SceneObject> weapon;
};
