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

void ModuleBase::MarkArchiveCheck() {
    Store().SetInt(kArchiveCheckKey, 1);
}

} // namespace GameModule
