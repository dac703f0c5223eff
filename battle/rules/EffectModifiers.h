#pragma once

#include "battle/bridge/Attribute.h"
#include "battle/rules/EffectBase.h"
#include "config/battle/AttributeTables.h"
#include "config/battle/ModifyTables.h"

// A link on one float cell of a character for as long as the effect lives: it adds or multiplies by
// the row's value (or the configured VALUE), scaled by the character's PRE_PASSIVE when a passive
// skill made it, and held within the row's bounds unless the row says otherwise.
class EffectModifyAttribute final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
    bool IsEnableUpdate() override { return false; }
    void OnExit() override;

private:
    const GameConfig::Internal::EffectModifyAttributeCfg* config = nullptr;
    AttributeRef<float> attribute;
    float value = 0.0f;
    bool passiveAddition = false;
    int target = -1;
};

// The same on the battle-wide set, always held within the row's bounds.
class EffectModifyAttributeGlobal final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
    bool IsEnableUpdate() override { return false; }
    void OnExit() override;

private:
    const GameConfig::Internal::EffectModifyAttributeGlobalCfg* config = nullptr;
    AttributeRef<float> attribute;
    float value = 0.0f;
};

// Hands the row's skill modifiers to the skill service; they stay for the rest of the battle.
class EffectModifySkill final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
    bool IsEnableUpdate() override { return false; }
};

// One charge back for the energy weapon, on the first update.
class EffectResumWeaponEnergy final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnUpdate(float dt) override;
};

// The configured VALUE as experience for the hero, on the first update; nothing without it.
class EffectIncreaseExp final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnUpdate(float dt) override;
};

// Asks the item pass to pull the given item kinds to the hero once.
class EffectMagnet : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnUpdate(float dt) override;

protected:
    explicit EffectMagnet(GameConfig::Enum::InItemType kinds) : kinds(kinds) {}

private:
    GameConfig::Enum::InItemType kinds;
};

class EffectNormalMagnet final : public EffectMagnet {
public:
    EffectNormalMagnet() : EffectMagnet(GameConfig::Enum::InItemType::EXP) {}
};

class EffectGoldMagnet final : public EffectMagnet {
public:
    EffectGoldMagnet()
        : EffectMagnet(static_cast<GameConfig::Enum::InItemType>(
              static_cast<int>(GameConfig::Enum::InItemType::EXP) |
              static_cast<int>(GameConfig::Enum::InItemType::COIN))) {}
};
