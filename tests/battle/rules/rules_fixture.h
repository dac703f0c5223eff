#pragma once

#include "support/OwnAssetsBattle.h"

#include "battle/bridge/AttrCharFormula.h"
#include "battle/rules/Buff.h"
#include "battle/rules/CasterSystem.h"
#include "battle/rules/EffectBase.h"
#include "battle/rules/EffectParmas.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/EffectSystem.h"
#include "battle/rules/GlobalService.h"
#include "battle/rules/HeroService.h"
#include "battle/world/EcsComponent.h"
#include "config/battle/EffectTables.h"
#include "engine/assets/Assets.h"
#include "shell/ConfigMgr.h"

#include <memory>
#include <vector>

// Rows of the rules' own tests, all with ids from 990001 on.
inline const char* RulesRows = R"({
 "ineffectcondkills": [{"ID": 990001, "Count": 30}, {"ID": 990002, "Count": 1}],
 "ineffectcondspecialkills": [{"ID": 990001, "Count": 2}],
 "ineffectcondhurt": [{"ID": 990001, "Type": 1, "Times": 2}, {"ID": 990002, "Type": 0, "Times": 2}],
 "ineffectcondrevive": [{"ID": 990001, "Times": 2}, {"ID": 990002, "Times": 1}],
 "ineffectdamage": [
   {"ID": 990001, "Type": 1, "DamageRatio": 1, "HurtRes": null, "HasText": false, "DamageTextD": "",
    "HasFlush": true, "FlushColor": {"x": 1, "y": 0, "z": 0}, "Vibration": true}],
 "ineffectcure": [{"ID": 990001, "Type": 1, "Precent": 0, "Value": 0}, {"ID": 990002, "Type": 2, "Precent": 0, "Value": 0}],
 "ineffectrevive": [{"ID": 990001, "HealPre": 0.5, "Res": null, "Effects": [], "Delay": 0.5}],
 "ineffectcondweaponattack": [{"ID": 990001, "Times": 3}],
 "ineffectcondhp": [{"ID": 990001, "Method": 2, "Value": 0.3}, {"ID": 990002, "Method": 9, "Value": 0.3}],
 "ineffectcondbuff": [{"ID": 990001, "Group": [990001, 990003]}],
 "ineffectcondbulletkills": [{"ID": 990001, "Group": [7]}],
 "ineffectconditiontrigger": [
   {"ID": 990001, "Condition": {"Type": 0, "ID": 990002}, "CD": 10, "Effects": [{"Type": 17, "ID": 1, "Params": []}]},
   {"ID": 990002, "Condition": {"Type": 0, "ID": 990002}, "CD": 0,
    "Effects": [{"Type": 17, "ID": 1, "Params": []}, {"Type": 17, "ID": 2, "Params": []}]}],
 "ineffectbuff": [
   {"ID": 990001, "Duration": 3, "Interval": 1, "Immediate": false, "Overlays": 2, "ResID": 0,
    "Effects": [{"Type": 17, "ID": 1, "Params": []}, {"Type": 21, "ID": 5, "Params": []}], "IsSelf": false,
    "RemoveCondition": {"Type": 0, "ID": 990002}},
   {"ID": 990002, "Duration": 1, "Interval": -1, "Immediate": false, "Overlays": 1, "ResID": 0,
    "Effects": [{"Type": 17, "ID": 1, "Params": []}], "IsSelf": true},
   {"ID": 990003, "Duration": 0, "Interval": 0, "Immediate": true, "Overlays": 0, "ResID": 0,
    "Effects": [{"Type": 17, "ID": 1, "Params": []}, {"Type": 2, "ID": 1, "Params": []}], "IsSelf": true}]
})";

// The rules' rows with the tables of `extra` on top, in a test asset folder of its own.
inline std::filesystem::path RulesAssetsWith(const std::string& name, const nlohmann::json& extra) {
    nlohmann::json rows = nlohmann::json::parse(RulesRows);
    rows.update(extra);
    const TestAssetFolder folder(name);
    PutTablesWith(folder, rows);
    return folder.root;
}

// What the probe kinds saw, across every instance.
struct ProbeLog {
    int inits = 0;
    int updates = 0;
    int exits = 0;
    std::vector<int> ids;
};
inline ProbeLog probes;

// An effect that counts its calls and keeps running until its caster goes.
struct ProbeEffect final : EffectBase {
    using EffectBase::OnInit;
    void OnInit() override {
        EffectBase::OnInit();
        ++probes.inits;
        probes.ids.push_back(id);
    }
    void OnUpdate(float dt) override {
        EffectBase::OnUpdate(dt);
        ++probes.updates;
    }
    void OnExit() override { ++probes.exits; }
};

// Adds its id to the target's DAMAGE while it lives, through a link of its own.
struct AddDamageEffect final : EffectBase {
    using EffectBase::OnInit;
    void OnInit() override {
        EffectBase::OnInit();
        EffectParmas::TargetInfo hit;
        const int target = GetUserParmas(hit) ? hit.target : casterEntity;
        auto& casters = *GameMgr::Instance().Pool().CasterPool;
        if (!casters.Has(target) || !casters.Get(target).attributes) {
            return;
        }
        const float amount = static_cast<float>(id);
        Attribute<float>* damage = casters.Get(target).attributes->AddFormula(
            GameConfig::Enum::Attribute::DAMAGE,
            [amount](Attributes&, float, float& value) { value += amount; }, this);
        damage->UpdateValue();
        cell = damage;
    }
    void OnExit() override {
        if (Attribute<float>* damage = cell.Get()) {
            damage->RemoveFormular(this);
            damage->UpdateValue();
        }
        cell = {};
    }
    AttributeRef<float> cell;
};

// The shipped tables with the rows above, in a folder of the process's own.
inline std::filesystem::path RulesAssets() {
    return RulesAssetsWith("rules_assets", nlohmann::json::object());
}

// A running battle with the global, hero and effect services, the effect and caster systems and
// the probe kinds (under MONEY and ITEM_BOX, which never get a class of their own), over the shipped tables
// and the rows above.
class RulesBattle : public OwnAssetsBattle<RulesAssets> {
protected:
    void SetUp() override {
        OwnAssetsBattle::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        GameService::SetMaker(GameService::Slot::EffectService,
                              [] { return std::make_unique<EffectService>(); });
        GameRootSystems::SetMaker("EffectSystem",
                                  [] { return std::make_unique<GameSystems::EffectSystem>(); });
        GameRootSystems::SetMaker("CasterSystem",
                                  [] { return std::make_unique<GameSystems::CasterSystem>(); });
        AddMakers();
        host.SetUp();
        probes = ProbeLog{};
        Effects().EffectFactory().Register<ProbeEffect>(GameConfig::Enum::EffectType::MONEY);
        Effects().EffectFactory().Register<AddDamageEffect>(GameConfig::Enum::EffectType::ITEM_BOX);
    }
    void TearDown() override {
        host.Clear();
        BattleFixture::TearDown();
    }
    // Further services and systems of a suite, made before the battle starts.
    virtual void AddMakers() {}

    EffectService& Effects() { return *host.GetGameService()->GetService<EffectService>(); }
    GameMgr& Mgr() { return GameMgr::Instance(); }
    GameMgr::EcsPools& Pools() { return Mgr().Pool(); }
    Attributes& Set(int entity) { return *Pools().CasterPool->Get(entity).attributes; }
    std::vector<Buff*>& Buffs(int target, int id) { return Pools().CasterPool->Get(target).buffs[id]; }

    // A live character whose IS_LIVE follows its hit points.
    int Caster(float hp = 10.0f) {
        const int e = Mgr().World().NewEntity();
        auto& caster = Pools().CasterPool->Add(e);
        caster.attributes = Attributes::New();
        caster.attributes->AddAttribute<float>(AttrCharMap::HP, hp);
        caster.attributes->AddAttribute<float>(AttrCharMap::MAX_HP, hp);
        caster.attributes->AddAttribute<bool>(AttrCharMap::IS_LIVE, true, AttrCharFormula::AttrIsLive);
        caster.attributes->AddAttribute(GameConfig::Enum::Attribute::DAMAGE, 10.0f);
        return e;
    }
    int Hero() {
        const int e = Caster();
        host.GetGameService()->GetService<HeroService>()->heroEntity = e;
        return e;
    }
    int Effect(GameConfig::Enum::EffectType type, int id, int caster, const EffectParamList& params = {}) {
        return Mgr().CreateEffect({type, id, {}}, caster, caster, caster, 1.0f, params);
    }
    static const GameConfig::Internal::EffectBuffCfg& BuffRow(int id) {
        return ConfigMgr::Instance().Tables().InEffectBuff().Get(id);
    }

    EcsComponent host;
};
