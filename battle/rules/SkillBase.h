#pragma once

#include "battle/world/Behaviours.h"
#include "config/battle/SkillTables.h"
#include "engine/core/Lifetime.h"
#include "engine/core/ObjectPool.h"

#include <cstdint>

class HeroService;

namespace SkillCoolStatus {
inline constexpr std::uint32_t IDLE = 0;
inline constexpr std::uint32_t RUNNING = 1;
} // namespace SkillCoolStatus

// The cooldown of a repeating skill. For the hero it follows the attack-interval bonus every frame.
struct SKillCool {
    // A cooldown of 0 or less at the start: the skill fires once.
    static constexpr float kOnce = 2147483648.0f;
    // However large the hero's bonus grows, a skill fires at most once per frame of 60 fps.
    static constexpr float kMinHeroCooldown = 1.0f / 60.0f;

    std::uint32_t state = SkillCoolStatus::IDLE;
    float current = 0.0f;
    float max = 0.0f;
    int caster = -1;
    float originMax = 0.0f;

    void Update(float dt);
    void Reset();
    void ResetRunning();
    bool IsEnable() const { return state == SkillCoolStatus::IDLE; }
    // When ready: starts the cooldown and answers true.
    bool TryStart();
};

// What every skill kind shares: who it acts for, its row, starting its effects with the skill's
// damage ratio, and the hero's damage statistics at its end. Pooled.
class SkillBase : public ISkillBehaviour, public engine::IPoolable {
public:
    void OnInit(const GameConfig::Internal::SkillCfg& config, int caster, int entity, int ownerEntity,
                const ISkillParams* params) override;
    // The first call runs the start step.
    void OnUpdate(float dt) override;
    // While neither owner nor caster is marked for removal.
    bool IsEnable() override;
    void Clear() override;
    void OnExit() override;
    void Release() override;
    void Cast() { OnCast(); }
    // The main effect, then every extra effect in order.
    void OnCast() override;

    int Caster() const { return casterEntity; }
    const GameConfig::Internal::SkillCfg& Config() const { return *config; }
    const ISkillParams* Params() const { return params; }
    // The row's ratio, 1 when it is not positive; for the hero after the damage modifiers.
    float DamageRatio() const;
    // The row's cooldown; for the hero after the cooldown modifiers.
    float CD() const;

protected:
    virtual void OnStart() {}
    // For the hero the main effect goes through the effect modifiers, which may replace or add to it.
    void AddMainEffect();
    int AddEffect(const GameConfig::Struct::EffetInfo& effectInfo);
    bool IsHero() const;

    int casterEntity = -1;
    int ownerEntity = -1;
    const ISkillParams* params = nullptr;
    const GameConfig::Internal::SkillCfg* config = nullptr;
    bool isStart = false;
    int entity = -1;
    // Listeners this skill leaves behind fall silent once it is handed back.
    engine::Lifetime life;
};

// The running battle's hero service, or null.
HeroService* BattleHeroService();
