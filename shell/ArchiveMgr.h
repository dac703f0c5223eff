#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Singleton.h"
#include "engine/events/EventBus.h"
#include "engine/storage/SettingsStore.h"
#include "shell/HttpRecords.h"

#include <array>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// The cloud archive: counts local saves, writes the settings file, uploads its content every 180
// seconds of play and on pause and quit once logged in, and, when a module found no saved record at
// start-up, downloads the server's copy and adopts it if it is newer. When a record could not be read,
// any server copy is preferred; a server copy is adopted only when every record in it reads back.
class ArchiveMgr : public engine::Singleton<ArchiveMgr> {
public:
    enum class ArchiveState { Init = 0, Ready = 1, Check = 2, Working = 3, Stop = 4 };
    enum class SubjectType { MainData = 0 };

    static constexpr int SaveInterval = 180;
    // A local save that failed is tried again after this many seconds, until one succeeds.
    static constexpr double SaveRetryDelay = 5.0;
    static constexpr const char* SaveFailedTip =
        "Your progress could not be saved. Check the free space of the disk.";
    static constexpr std::array<char, 3> Header = {'Q', 'V', 'D'};
    // Counter steps wrap into the high part here rather than at the integer limit.
    static constexpr int FlagIDWrap = 2147483001;
    static constexpr const char* ArchiveCheckKey = "ArchiveCheck";
    // "ArchiveCheck" at this level: a local record could not be read, so any server copy is preferred.
    static constexpr int ArchiveCheckBroken = 2;
    static constexpr const char* AppVersionKey = "AppVersion";

    // What the archive asks of the module hub; start-up points these at it once it exists.
    struct ModuleHub {
        std::function<void()> SaveModuleData;
        std::function<void()> ReInitModule;
        // Whether every record in a store from elsewhere reads back whole.
        std::function<bool(const engine::SettingsStore&)> RecordsReadWhole;
    };
    static void SetModuleHub(ModuleHub hub);
    // How the player is told that a save failed; start-up points it at the message tips.
    static void SetMessageTip(std::function<void(const std::string&)> show);

    void Init() override;
    void Active() override;
    void Release() override;

    ArchiveState State() const { return _state; }
    void SetState(ArchiveState value);
    void SetDirty() { dirty = true; }

    // Writes the settings file. A failure is retried; the player is told once per run of the game.
    void SaveArchiveLocal();
    void SaveArchive();
    // Whether the last local save of this run failed; the application's exit code says so.
    static bool LastSaveFailed() { return lastSaveFailed; }
    void GetArchive();
    void StartSaveTimer();
    void StopSaveTimer();

    // The settings file's bytes behind its header; fails Missing when there is no file, and logged
    // when it cannot be read.
    engine::Result<std::string> GetDeserializeByte() const;
    // Checks the header at the stream's start and gives the bytes behind it; the stream is rewound.
    static engine::Result<std::string> DeserializeToByte(std::istream& stream);
    // Adopts `server` when its counter is ahead of the local one, or whatever the counters when a local
    // record could not be read. False when an adoption was due and did not happen (a record of the
    // server copy does not read back, or writing failed): the server copy is then the one to keep.
    bool CheckDeserializeArchive(const engine::SettingsStore& server);
    // Where the local file is kept while an adopted server copy replaces it.
    std::filesystem::path ReplacedPath() const;
    // Reloads the store from the file and the modules from the store; false when the file did not load.
    bool ReLoadArchive();
    // Developer operation: empties the local settings and reloads the modules; uploads stop for the run.
    void TestClearArcive();

    const std::filesystem::path& LocalFilePath() const { return localFilePath; }

private:
    void OnLoginSuccess();
    void OnLateUpdate();
    void OnTimerCall();
    void OnGetArchive(const GetArchiveResponse& reply);
    bool Adopt(const engine::SettingsStore& server);
    // `what` names the upload in its result log line.
    void PostSetArchive(std::string payload, std::string_view what);
    void OnSaveFailed();

    bool dirty = false;
    bool retryPending = false;
    static inline bool lastSaveFailed = false;
    static inline bool failureShown = false;
    int lastSaveTime = 0;
    int saveTimer = -1;
    ArchiveState _state = ArchiveState::Init;
    std::string localFileName = std::string(engine::SettingsStore::FileName);
    std::filesystem::path localFilePath;

    engine::Lifetime lifetime_;
    engine::Hook lateUpdate_;
};
