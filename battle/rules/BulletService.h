#pragma once

#include "battle/world/Behaviours.h"
#include "battle/world/ServiceBase.h"
#include "shell/MemoryClassFactory.h"

// The bullet kinds of the battle.
class BulletService final : public ServiceBase {
public:
    using Factory = MemoryClassFactory<GameConfig::Enum::BulletType, IBulletBehaviour>;

    // A pooled behaviour of the kind, or null for a kind without a class; the caller owns it
    // until it hands it back with Release.
    IBulletBehaviour* GetBehaviour(GameConfig::Enum::BulletType type) {
        return bulletFactory.Create(type).release();
    }
    Factory& BulletFactory() { return bulletFactory; }

    void OnDestroy() override { bulletFactory.Clear(); }
    std::string_view ClassName() const override { return "BulletService"; }

private:
    Factory bulletFactory;
};
