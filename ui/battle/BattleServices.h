#pragma once

#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"

namespace GameUI {

// A service of the battle being played; null outside a battle.
template <typename T> T* BattleService() {
    GameService* service = GameMgr::Instance().Service();
    return service == nullptr ? nullptr : service->GetService<T>();
}

} // namespace GameUI
