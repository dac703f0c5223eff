/*
 * Gathers the changes of a frame into one write: the dirty flag is raised at once, and the
 * late-frame hook recomputes, saves, lowers the flag and marks the archive.
 */
#include "meta/ModuleBase.h"

#include "meta/ModuleLinks.h"

#include "engine/storage/SettingsStore.h"

namespace GameModule {

ModuleBase::ModuleBase(std::string_view className)
    : saveField(std::string(kModuleDataPrefix) + std::string(className)),
      lateUpdate(engine::FrameLoop::Instance().AddHook(engine::FramePhase::LateUpdate,
                                                       [this] { OnLateUpdate(); })) {}

void ModuleBase::Save2Local() {
    WriteRecord(saveField, baseData);
}

void ModuleBase::Release() {
    lateUpdate.Reset();
    // This save does not ask the dirty flag, and neither UpdateValue nor the archive mark runs
    // here.
    Save2Local();
}

void ModuleBase::OnLateUpdate() {
    if (!dirty)
        return;
    UpdateValue();
    Save2Local();
    dirty = false;
    MarkArchiveDirty();
}

bool ModuleBase::RecordReadsWhole(const engine::SettingsStore& store) const {
    // No reader exists before the first GetLocalData, so until then there is nothing to check.
    return !recordReader || GameModule::RecordReadsWhole(store, saveField, recordReader);
}

// A broken record's mark is never lowered to a missing one's before the archive has checked.
void ModuleBase::MarkArchiveCheck(int level) {
    engine::SettingsStore& store = Store();
    if (store.GetInt(kArchiveCheckKey, 0) < level)
        store.SetInt(kArchiveCheckKey, level);
}

} // namespace GameModule
