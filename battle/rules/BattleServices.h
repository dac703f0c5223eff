#pragma once

#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"

// The running battle's service of type T, or null outside a battle.
template <typename T> T* BattleService() {
    const GameService* service = GameMgr::Instance().Service();
    return service != nullptr ? service->GetService<T>() : nullptr;
}
