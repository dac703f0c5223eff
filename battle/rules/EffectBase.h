#pragma once

#include "battle/world/Behaviours.h"
#include "config/battle/EmitterTables.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/scene/Handle.h"
#include "shell/ConfigTable.h"
#include "shell/math/AABB.h"

#include <glm/vec2.hpp>

#include <vector>

// What every effect kind shares: who it acts for, where, with which parameters, and its start and
// end. Pooled: an effect handed out again is a new object to its handles.
class EffectBase : public IEffectBehaviour, public engine::IPoolable, public engine::Handled {
public:
    // Stores the fields, then the kind's own OnInit().
    void OnInit(int id, int casterEntity, int ownerEntity, int parent, float damageRatio,
                const EffectParamList& userParams) override;
    void OnInit(int id, int casterEntity, int ownerEntity, int parent, float damageRatio,
                const std::vector<GameConfig::Struct::EffetParam>& configParmas) override;
    // Starts the effect afresh; kinds that override it run this first.
    void OnInit() override;
    // The first call starts the effect; later ones do nothing here.
    void OnUpdate(float dt) override;
    // While the caster exists.
    bool IsEnableUpdate() override;
    // Once the effect has stopped running or its caster is gone.
    bool IsEnableExit() override;
    void OnExit() override {}
    void Release() override;
    // Drops the parameters; the pool runs it.
    void Clear() override;

    void Exit() { isRunning = false; }
    int Id() const { return id; }
    int Caster() const { return casterEntity; }

    // The first run-time parameter of that record type; configured parameters are not searched.
    template <typename T> bool GetUserParmas(T& t) const {
        for (const auto& param : userParams) {
            if (const auto* found = dynamic_cast<const T*>(param.get())) {
                t = *found;
                return true;
            }
        }
        t = T{};
        return false;
    }

    // Fires bullet `bulletId` for the given parties, carrying the battle's modification of that id.
    static void FireBullet(int bulletId, glm::vec2 position, glm::vec2 direction, int caster, int owner,
                           int parent, float damageRatio);

protected:
    virtual void OnStart() {}

    // The kind's row of `table` by the effect id; a missing row is logged and the effect does nothing.
    template <typename R> const R* Row(const GameConfig::ConfigTable<R>& table) const {
        const R* row = table.GetOrDefault(id);
        if (row == nullptr) {
            engine::log::Error("effect: no {} row {}", R::TableName, id);
        }
        return row;
    }
    // The first configured VALUE parameter; false when there is none.
    bool GetConfigValue(float& value) const;
    // Where the owner stands now; the origin when it has no transform.
    glm::vec2 OwnerPosition() const;

    glm::vec2 GetDir(GameConfig::Enum::EmitterDir dir) const;
    // For a monster's effect the hero; for the hero's a random live monster in the box.
    bool GetRandomTargetPosition(const BroadPhasePhysic2D::AABBStruct& aabb, glm::vec2& position) const;
    void CreateBullet(int bulletId, glm::vec2 position, glm::vec2 direction) const;

    int id = 0;
    int casterEntity = -1;
    int ownerEntity = -1;
    bool isStart = false;
    bool isRunning = false;
    int parent = -1;
    float damageRatio = 1.0f;
    EffectParamList userParams;
    std::vector<GameConfig::Struct::EffetParam> configParmas;

private:
    void Store(int id, int casterEntity, int ownerEntity, int parent, float damageRatio);
};
