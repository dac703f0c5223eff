#pragma once

#include "meta/Records.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Singleton.h"

namespace GameModule {

// Common data of the lobby: the unlocked functions and the popup show counts, saved under "CommonData".
class DataMgr final : public engine::Singleton<DataMgr> {
public:
    static constexpr std::string_view SaveKey = "CommonData";

    void Init() override;
    void Release() override;
    // Reloads after the cloud archive adopted a server copy.
    void ReInit();

    bool IsUnlocked(int function) const;
    // Appends once; a function already there changes nothing.
    void AddUnlockFun(int function);
    // False when the popup is not counted or `maxCount` is 0 or less.
    bool IsMaxCount(int id, int maxCount) const;
    // One more showing of the popup.
    void AddPopupShowTime(int id);
    void ResetPopupShowTime(int id);

    const CommonData& Data() const { return _commonData; }

private:
    friend class engine::Singleton<DataMgr>;
    DataMgr() = default;
    void OnLateUpdate();

    CommonData _commonData;
    bool isDirty = false;
    engine::Hook lateUpdate;
};

} // namespace GameModule
