#pragma once

#include "engine/core/Singleton.h"
#include "engine/events/EventBus.h"
#include "shell/Tables.h"

#include <span>
#include <string_view>
#include <vector>

namespace GameModule {

// Which lobby functions are open: each one unlocks once, when the conditions of its row hold, is
// kept in the common data and announced.
class FunctionUnlockMgr final : public engine::Singleton<FunctionUnlockMgr> {
public:
    // The lockable functions; the value is the row id.
    enum class FunctionType : int {
        None = 0,
        Shop = 1001,
        Talent = 1002,
        Sign = 1003,
        Equipment = 1004,
        Challenge = 1005,
        Patrol = 1006,
        Task = 1007,
        SevenTask = 1008,
        FastPatrol = 1009,
    };
    enum class FunctionUnlockType : int { PlayLv = 1, UnLockChapter = 2, EquipmentCount = 3, LiveTime = 4 };

    // Reads the player and equipment modules: created only once the hub has made them.
    void Init() override;
    void Release() override;

    bool IsUnlcoked(FunctionType f) const { return IsUnlcoked(static_cast<int>(f)); }
    bool IsUnlcoked(int f) const;
    // True when unlocked already or now; false while the row's conditions do not hold.
    bool TryUnlock(FunctionType f);
    bool IsCanUnlock(FunctionType f) const;
    bool IsCanUnlock(FunctionUnlockType type, double parameter) const;
    std::span<const GameConfig::Player::FunctionUnlock* const> GetDataList() const;
    const GameConfig::Player::FunctionUnlock* GetUnLockCfg(int id) const;
    // After a cloud-archive reload: the automatic checks run again when the lobby next shows.
    void ReInit() { isReint = true; }

    // Tries every automatic function whose conditions name `type`.
    void AutoLock(FunctionUnlockType type);

private:
    friend class engine::Singleton<FunctionUnlockMgr>;
    FunctionUnlockMgr() = default;
    void OnBackToHome();

    bool isReint = false;
    std::vector<engine::Subscription> subscriptions;
};

std::string_view FunctionTypeName(FunctionUnlockMgr::FunctionType f);

} // namespace GameModule
