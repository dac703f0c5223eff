#pragma once

#include "meta/Records.h"

#include "engine/core/FrameLoop.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace GameModule {

// Settings entry that tells the cloud archive at its next start to compare with the server copy:
// 1 when a record was missing (a newer server copy is adopted), 2 when a record could not be read
// (any server copy that reads back whole is adopted, whatever the change counters say).
inline constexpr std::string_view kArchiveCheckKey = "ArchiveCheck";
inline constexpr int kArchiveCheckMissing = 1;
inline constexpr int kArchiveCheckBroken = 2;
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
    // How the record read at the last load: a Broken or Mended one lost something.
    RecordState LoadState() const { return loadState; }
    // Whether this module's record in `store` (a copy from elsewhere) reads whole; a missing one does.
    bool RecordReadsWhole(const engine::SettingsStore& store) const;

protected:
    // The stored record, with the fields that cannot be read at their defaults; `defaultData` when
    // there is none or it is no record. Then the archive is told to compare with the server copy.
    template <typename T> T GetLocalData(T defaultData) {
        recordReader = [defaultData](const RecordJson& json, BadFields& bad) {
            T scratch = defaultData;
            return ReaderFor(scratch)(json, bad);
        };
        T data = defaultData;
        loadState = ReadRecord(saveField, data);
        if (loadState == RecordState::Missing)
            MarkArchiveCheck(kArchiveCheckMissing);
        if (loadState == RecordState::Broken)
            MarkArchiveCheck(kArchiveCheckBroken);
        return loadState == RecordState::Broken ? defaultData : data;
    }
    void SetBaseData(RecordJson data) { baseData = std::move(data); }

private:
    void OnLateUpdate();
    static void MarkArchiveCheck(int level);

    std::string saveField;
    RecordReader recordReader;
    RecordState loadState = RecordState::Missing;
    RecordJson baseData;
    bool dirty = false;
    engine::Hook lateUpdate;
};

} // namespace GameModule
