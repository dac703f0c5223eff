#pragma once

#include "meta/ModuleBase.h"
#include "meta/ModuleDefine.h"

#include "engine/events/EventBus.h"
#include "shell/Tables.h"

#include <array>
#include <vector>

namespace GameModule {

class PlayerModule;

enum class TalentType : int { Normal = 0, Vital = 1 };

// The id of the last unlocked row of each track; 0 while nothing of the track is unlocked.
struct TalentData {
    struct Tracks {
        int Normal = 0;
        int Vital = 0;
        bool operator==(const Tracks&) const = default;

        template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
            visit("Normal", self.Normal, engine::saved::AtLeast(0));
            visit("Vital", self.Vital, engine::saved::AtLeast(0));
        }
    };
    Tracks UnLockIndexDic;
    bool operator==(const TalentData&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("UnLockIndexDic", self.UnLockIndexDic);
    }
};

// What the talent page lays out.
struct TalentViewInfo {
    int ItemCount = 0;
    int NormalFirst = 0;
    int NormalLast = 0;
    int VitalFirst = 0;
    int VitalLast = 0;
    // Rows that open a new level.
    std::vector<int> LevelFist;
    // The last row of the player's level; 0 for none.
    int LevelLimit = 0;
};

// The talent ladder: normal talents bought with gold add to an attribute, vital talents bought
// with talent points grant a skill entry; each track unlocks in row order and needs a level.
class TalentModule final : public ModuleBase {
public:
    explicit TalentModule(PlayerModule& playerModule);

    void Init() override;
    void ReInit() override;
    void Save2Local() override;
    void Release() override;

    // The track's next row id; 0 when the vital track has none left.
    int GetNextIndex(TalentType type) const;
    bool IsCurItemAndUnlcok(int row, TalentType type) const;
    bool IsCanUnlcokTalent(int row, TalentType type) const;
    bool IsHaveCanUnlockTalent() const;
    // Pays and unlocks the track's next row; false (and nothing changes) for any other row, too
    // low a level or too little currency.
    bool UnLockTalent(int row, TalentType type);
    void UpdateRedState();
    TalentViewInfo GetTalentViewInfo() const;
    bool AllUnLock() const;
    bool AllLock() const;
    ModuleAttributeInfo GetTalentAttributeInfo() const;
    void TestUnlockTalent();
    void TestClearTalentData() {}

    int LastUnlocked(TalentType type) const { return unLockIndexDic[static_cast<std::size_t>(type)]; }

private:
    int Level() const;

    PlayerModule& playerModule;
    std::array<int, 2> unLockIndexDic{0, 0};
    engine::Subscription currencyChange;
};

} // namespace GameModule
