#pragma once

#include "battle/rules/BulletNormal.h"
#include "battle/world/Behaviours.h"
#include "battle/world/ServiceBase.h"
#include "config/battle/ModifyTables.h"
#include "shell/MemoryClassFactory.h"

#include <map>
#include <memory>

// The bullet kinds and movements of the battle, and the bullet modifications collected in it.
class BulletService final : public ServiceBase {
public:
    using Factory = MemoryClassFactory<GameConfig::Enum::BulletType, IBulletBehaviour>;
    using MoveFactory = MemoryClassFactory<GameConfig::Enum::BulletMoveType, IBulletMoveAction<BulletNormal>>;

    // Registers the normal bullet and every movement.
    BulletService();

    // A pooled behaviour of the kind, or null for a kind without a class; the caller owns it
    // until it hands it back with Release.
    IBulletBehaviour* GetBehaviour(GameConfig::Enum::BulletType type) {
        return bulletFactory.Create(type).release();
    }
    // A pooled movement of the kind, or null (logged) for a kind without a class, such as the lasers.
    IBulletMoveAction<BulletNormal>* GetNormalMoveAction(GameConfig::Enum::BulletMoveType type) {
        return bulletNormalMoveFactory.Create(type).release();
    }
    Factory& BulletFactory() { return bulletFactory; }
    // An all-zero record carrying the battle's modification of bullet `id`, when it has one.
    BulletAttribute NewAttributes(int id) const {
        BulletAttribute record;
        if (auto found = modDatas.find(id); found != modDatas.end()) {
            record.modData = found->second;
        }
        return record;
    }

    // Each id of the row's group, in order, takes the row's look and appends its effects; an id
    // modified twice lists the effects twice. The entries stay until the battle ends.
    void AddModData(const GameConfig::Internal::EffectModifyBulletCfg& config);

    void OnDestroy() override {
        bulletNormalMoveFactory.Clear();
        bulletFactory.Clear();
        modDatas.clear();
    }
    std::string_view ClassName() const override { return "BulletService"; }

    // Set by a screen-clearing bomb: the next bullet pass ends every blockable bullet, then clears it.
    bool IsBomb = false;

private:
    MoveFactory bulletNormalMoveFactory;
    Factory bulletFactory;
    std::map<int, std::shared_ptr<BulletModData>> modDatas;
};
