/*
 * Gives the modules one place to reach the archive, the stores and the managers. Each call looks
 * at its slot in the shared links first, then falls back to the real owner, or does nothing where
 * there is none.
 */
#include "meta/ModuleLinks.h"

#include "meta/FunctionUnlockMgr.h"
#include "meta/ModuleCenter.h"
#include "meta/RedotMgr.h"

#include "engine/storage/Preferences.h"
#include "engine/storage/SettingsStore.h"

namespace GameModule {

ModuleLinks& Links() {
    // Built on the first call, so slots can be filled before any module exists.
    static ModuleLinks links;
    return links;
}

engine::SettingsStore& Store() {
    ModuleLinks& links = Links();
    return links.store ? *links.store : engine::SettingsStore::Shared();
}

engine::Preferences& Prefs() {
    ModuleLinks& links = Links();
    return links.preferences ? *links.preferences : engine::Preferences::Shared();
}

void MarkArchiveDirty() {
    if (const auto& setDirty = Links().setArchiveDirty)
        setDirty();
}

bool IsUnlcoked(int function) {
    if (const auto& isUnlcoked = Links().isUnlcoked)
        return isUnlcoked(function);
    return FunctionUnlockMgr::Instance().IsUnlcoked(function);
}

void SetRedNodeState(int redotId, int count) {
    if (const auto& set = Links().setRedNodeState)
        set(redotId, count);
    else
        RedotMgr::Instance().SetRedNodeState(redotId, count);
}

bool IsPopupPending() {
    if (const auto& pending = Links().isPopupPending)
        return pending();
    ModuleCenter& hub = ModuleCenter::Instance();
    // Without a popup the player module is asked, so the hub must have run Init by then.
    return hub.IsHadPopupView() || hub.PlayerModule().IsLevelUpPending();
}

} // namespace GameModule
