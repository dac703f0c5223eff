#pragma once

#include "meta/Records.h"

#include "engine/core/FrameLoop.h"

#include <string>
#include <string_view>

namespace GameModule {

// Settings entry that tells the cloud archive at its next start that local data was missing.
inline constexpr std::string_view kArchiveCheckKey = "ArchiveCheck";
inline constexpr std::string_view kModuleDataPrefix = "ModuleData_";

// Base of the player modules: a record in the settings store under "ModuleData_" + class name, a
// dirty flag, and a save in the next late frame after a change (one per frame however many changes).
class ModuleBase {
public:
    explicit ModuleBase(std::string_view className);
    virtual ~ModuleBase() = default;
    ModuleBase(const ModuleBase&) = delete;
    ModuleBase& operator=(const ModuleBase&) = delete;

    // Recomputes derived values before a save.
    virtual void UpdateValue() {}
    // Writes the record set last with SetBaseData; modules copy their live state in first.
    virtual void Save2Local();
    virtual void Save2Server() {}
    virtual void Init() = 0;
    virtual void ReInit() = 0;
    virtual void Active() {}
    // Stops the late-frame hook, then saves.
    virtual void Release();

    void SetDirty() { dirty = true; }
    bool IsDirty() const { return dirty; }
    const std::string& SaveField() const { return saveField; }

protected:
    // The stored record, or `defaultData` when there is none or it cannot be read; then the archive
    // is told at its next start to look for the server copy.
    template <typename T> T GetLocalData(T defaultData) {
        T data = defaultData;
        if (ReadRecord(saveField, data) != RecordState::Loaded) {
            MarkArchiveCheck();
            return defaultData;
        }
        return data;
    }
    void SetBaseData(RecordJson data) { baseData = std::move(data); }

private:
    void OnLateUpdate();
    static void MarkArchiveCheck();

    std::string saveField;
    RecordJson baseData;
    bool dirty = false;
    engine::Hook lateUpdate;
};

} // namespace GameModule
