/*
 * Keeps the common record in memory and saves it lazily: a change only sets a flag, and a
 * late-update hook writes the whole record, so many changes in one frame cost one write. Init
 * loads the record and installs the hook; Release drops it.
 */
#include "meta/DataMgr.h"

#include "meta/ModuleLinks.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace GameModule {

void DataMgr::Init() {
    ReInit();
    lateUpdate =
        engine::FrameLoop::Instance().AddHook(engine::FramePhase::LateUpdate, [this] { OnLateUpdate(); });
}

void DataMgr::Release() {
    // The hook's callback captures this object, so it has to go before the singleton does.
    lateUpdate.Reset();
    Singleton::Release();
}

void DataMgr::ReInit() {
    // Starts from an empty record so that no entry of the old one survives the reload.
    _commonData = CommonData{};
    ReadRecord(SaveKey, _commonData);
}

bool DataMgr::IsUnlocked(int function) const {
    return std::ranges::find(_commonData.UnlockList, function) != _commonData.UnlockList.end();
}

void DataMgr::AddUnlockFun(int function) {
    if (IsUnlocked(function))
        return;
    _commonData.UnlockList.push_back(function);
    isDirty = true;
}

bool DataMgr::IsMaxCount(int id, int maxCount) const {
    if (maxCount <= 0)
        return false;
    const auto& times = _commonData.PopupViewShowTimes;
    const auto it = std::ranges::find(times, id, [](const auto& entry) { return entry.first; });
    return it != times.end() && it->second >= maxCount;
}

void DataMgr::AddPopupShowTime(int id) {
    auto& times = _commonData.PopupViewShowTimes;
    const auto it = std::ranges::find(times, id, [](const auto& entry) { return entry.first; });
    if (it == times.end())
        times.emplace_back(id, 1);
    else
        ++it->second;
    isDirty = true;
}

void DataMgr::ResetPopupShowTime(int id) {
    // Marks the data dirty only when an entry was really removed; resetting an uncounted popup
    // causes no write.
    if (std::erase_if(_commonData.PopupViewShowTimes, [id](const auto& entry) { return entry.first == id; }) >
        0)
        isDirty = true;
}

void DataMgr::OnLateUpdate() {
    if (!isDirty)
        return;
    isDirty = false;
    WriteRecord(SaveKey, ToJson(_commonData));
    // Without the mark the entry would wait for some other change to reach the file.
    MarkArchiveDirty();
}

} // namespace GameModule
