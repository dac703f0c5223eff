/*
 * Saves the settings store locally and keeps it in step with the server's copy. Init hooks the
 * login event and the late update; a stored token or a login moves the state to Ready, which turns
 * at once into Check (download and compare) or Working (timed uploads). SetDirty leads to a local
 * save at the next late update, while SaveArchive also uploads. A downloaded archive goes through
 * OnGetArchive and CheckDeserializeArchive to Adopt, and only a settled comparison lets the state
 * leave Check for Working.
 */
#include "shell/ArchiveMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/net/Base64.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SafeFile.h"
#include "shell/AppVersion.h"
#include "shell/GameDefine.h"
#include "shell/GameEvents.h"
#include "shell/HttpManager.h"
#include "shell/LoginMgr.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace {

using GameDefine::SettingDefine;

// The functions are empty until SetModuleHub is called, so each use tests its function first.
ArchiveMgr::ModuleHub& Hub() {
    static ArchiveMgr::ModuleHub hub;
    return hub;
}

std::function<void(const std::string&)>& MessageTip() {
    static std::function<void(const std::string&)> show;
    return show;
}

std::string StoredToken() {
    return engine::Preferences::Shared().GetString(LoginMgr::TokenKey);
}

// Orders saves by the high part, then the low one: {1, 0} is ahead of {0, 2147483000}. Equal
// counters are not ahead of each other.
struct Counter {
    int big = 0;
    int flag = 0;
    bool operator>(const Counter& other) const {
        return big > other.big || (big == other.big && flag > other.flag);
    }
};

Counter ReadCounter(const engine::SettingsStore& store) {
    // Missing entries read as 0, so an empty store counts as <0 0>.
    return {store.GetInt(SettingDefine::FlagIDBig, 0), store.GetInt(SettingDefine::FlagID, 0)};
}

const char* kSubject = "MainData";

} // namespace

void ArchiveMgr::SetMessageTip(std::function<void(const std::string&)> show) {
    MessageTip() = std::move(show);
}

void ArchiveMgr::SetModuleHub(ModuleHub hub) {
    Hub() = std::move(hub);
}

void ArchiveMgr::Init() {
    auto& store = engine::SettingsStore::Shared();
    localFilePath = store.File();
    // The backup may be older than what the server holds: compare, as for a missing record.
    if (store.ReadFromBackup() && store.GetInt(ArchiveCheckKey, 0) == 0) {
        // Only level 0 is raised: writing 1 over ArchiveCheckBroken would lose the preference for
        // the server copy.
        store.SetInt(ArchiveCheckKey, 1);
    }
    engine::EventBus::Instance().Subscribe(EvensDefine::Get().OnLoginSuccess, lifetime_.Token(),
                                           [this] { OnLoginSuccess(); });
    lateUpdate_ =
        engine::FrameLoop::Instance().AddHook(engine::FramePhase::LateUpdate, [this] { OnLateUpdate(); });
    SetState(ArchiveState::Init);
}

void ArchiveMgr::Active() {
    // A token kept from an earlier login is enough to start; otherwise OnLoginSuccess makes the
    // same step.
    if (!StoredToken().empty() && _state == ArchiveState::Init) {
        SetState(ArchiveState::Ready);
    }
}

void ArchiveMgr::Release() {
    SetState(ArchiveState::Stop);
    Singleton::Release();
}

void ArchiveMgr::OnLoginSuccess() {
    if (_state == ArchiveState::Init) {
        SetState(ArchiveState::Ready);
    }
}

// Ready is never a resting state: it is replaced by Check while ArchiveCheckKey is set, otherwise
// by Working. Setting the current state again does nothing, so a repeated request starts no second
// download.
void ArchiveMgr::SetState(ArchiveState value) {
    if (value == _state) {
        return;
    }
    _state = value;
    if (value == ArchiveState::Stop) {
        StopSaveTimer();
    } else if (value == ArchiveState::Ready) {
        if (engine::SettingsStore::Shared().GetInt(ArchiveCheckKey, 0) != 0) {
            _state = ArchiveState::Check;
            GetArchive();
        } else {
            _state = ArchiveState::Working;
            StartSaveTimer();
        }
    }
}

void ArchiveMgr::StartSaveTimer() {
    // -1 means no timer is running. A second timer would advance lastSaveTime twice a second and
    // halve the upload interval.
    if (saveTimer == -1) {
        saveTimer = engine::Timers::Repeat(
            1.0, [this] { OnTimerCall(); }, lifetime_.Token());
    }
}

void ArchiveMgr::StopSaveTimer() {
    if (saveTimer != -1) {
        engine::Timers::Cancel(saveTimer);
        saveTimer = -1;
    }
}

void ArchiveMgr::OnTimerCall() {
    if (_state != ArchiveState::Working) {
        return;
    }
    // Each tick is one second and only ticks in Working count, so the 180th saves and uploads.
    if (++lastSaveTime >= SaveInterval) {
        SaveArchive();
        lastSaveTime = 0;
    }
}

void ArchiveMgr::OnLateUpdate() {
    if (dirty) {
        // Any number of SetDirty calls in a frame give one save. The flag is cleared first, so a
        // SetDirty made during the save is kept for the next late update.
        dirty = false;
        SaveArchiveLocal();
    }
}

void ArchiveMgr::SaveArchiveLocal() {
    // The modules go first, so that what they put in the store is part of this save.
    if (Hub().SaveModuleData) {
        Hub().SaveModuleData();
    }
    auto& store = engine::SettingsStore::Shared();
    Counter counter = ReadCounter(store);
    // Wide arithmetic: a damaged file may hold any value, and the step must not overflow.
    const long long next = static_cast<long long>(counter.flag) + 1;
    // A low part of 2147483000 steps to 2147483001, reaches the wrap and becomes 0 while the high
    // part gains one. A high part already at the integer limit stays there.
    if (next >= FlagIDWrap) {
        counter.flag = 0;
        counter.big = counter.big == std::numeric_limits<int>::max() ? counter.big : counter.big + 1;
        store.SetInt(SettingDefine::FlagIDBig, counter.big);
        engine::log::Info("SaveArchive flagIDBig {}", counter.big);
    } else {
        counter.flag = static_cast<int>(next);
    }
    store.SetInt(SettingDefine::FlagID, counter.flag);
    engine::log::Info("SaveArchive flagID {}", counter.flag);
    store.SetString(AppVersionKey, GameDefine::AppVersion());
    // Written and synced on the file writer: a save never stalls the frame.
    const long long saved = static_cast<long long>(counter.big) * FlagIDWrap + counter.flag;
    // The result may arrive after the manager is gone: lastSaveFailed is static and can be set
    // regardless, but OnSaveFailed needs a living object. `saved` only serves the log; parts 1 and
    // 5 give 2147483006.
    store.SaveInBackground([this, saved, alive = lifetime_.Token()](const engine::Result<void>& written) {
        lastSaveFailed = !written;
        if (written) {
            engine::log::Info("Settings saved, counter {}", saved);
        } else if (alive.Alive()) {
            OnSaveFailed();
        }
    });
}

void ArchiveMgr::OnSaveFailed() {
    // A file that could not be read is not written over this run; the player was told so at the start.
    if (engine::SettingsStore::Shared().Unreadable()) {
        return;
    }
    if (!failureShown) {
        failureShown = true;
        if (MessageTip()) {
            MessageTip()(SaveFailedTip);
        }
    }
    // Further failures while a retry is waiting must not add timers of their own.
    if (retryPending) {
        return;
    }
    retryPending = true;
    engine::Timers::Once(
        SaveRetryDelay,
        [this] {
            // Cleared before the retry, so that another failure can schedule the next one.
            // SetDirty leaves the save itself to the late update, where it merges with other
            // requests.
            retryPending = false;
            SetDirty();
        },
        lifetime_.Token());
}

// The local save happens in every state; the upload needs Working, so nothing is sent before
// login, during the comparison or after Stop.
void ArchiveMgr::SaveArchive() {
    SaveArchiveLocal();
    // Data that stands in for a file that could not be read is not known good: nothing goes up.
    if (_state != ArchiveState::Working || engine::SettingsStore::Shared().Unreadable()) {
        return;
    }
    // The bytes just saved, as the file holds them once written, without waiting for the disk.
    std::ostringstream body;
    if (!engine::SettingsStore::Shared().WriteEntries(body)) {
        return;
    }
    PostSetArchive(engine::Base64Encode(body.str()), "Save Archive");
}

// `what` is a view that the reply handler reads later, so its text must outlive the request, as a
// string literal does.
void ArchiveMgr::PostSetArchive(std::string payload, std::string_view what) {
    SetArchiveRequest request{StoredToken(), kSubject, std::move(payload)};
    HttpManager::Send<SetArchiveResponse>(HttpDefine::SetArchive, request, lifetime_.Token(),
                                          [what](const SetArchiveResponse& reply) {
                                              engine::log::Warning("{} To Server ... {} !!!!!!!!", what,
                                                                   reply.Code == 0 ? "Success" : "Failed");
                                          });
}

void ArchiveMgr::GetArchive() {
    GetArchiveRequest request{StoredToken(), kSubject};
    HttpManager::Send<GetArchiveResponse>(HttpDefine::GetArchive, request, lifetime_.Token(),
                                          [this](const GetArchiveResponse& reply) { OnGetArchive(reply); });
}

void ArchiveMgr::OnGetArchive(const GetArchiveResponse& reply) {
    // A failed reply leaves the state in Check and ArchiveCheckKey set, so uploads stay off. A
    // payload that does not decode ends the same way.
    if (reply.Code != 0) {
        engine::log::Warning("Load Archive From Server ... Failed !!!!!!!!");
        return;
    }
    engine::log::Warning("Load Archive From Server ... Success !!!!!!!!");
    engine::SettingsStore server;
    // An empty payload skips decoding and is compared as an empty store.
    if (!reply.Payload.empty()) {
        const auto body = engine::Base64Decode(reply.Payload);
        if (!body) {
            engine::log::Error("Load Archive From Server: the payload is not Base64; the local copy stays");
            return;
        }
        std::istringstream stream(*body);
        if (!server.ReadEntries(stream)) {
            engine::log::Error(
                "Load Archive From Server: the payload is not a settings archive; the local copy stays");
            return;
        }
    }
    if (!CheckDeserializeArchive(server)) {
        // The server copy is still only on the server: staying in Check keeps this run from uploading
        // the local data over it, and the next run compares again.
        engine::log::Error("The server archive was not adopted here; nothing is uploaded this run");
        return;
    }
    // Cleared after any adoption, because the reload may have brought in the server's own value
    // for this key. It must also precede SetState, which would otherwise read it and download
    // again.
    engine::SettingsStore::Shared().SetInt(ArchiveCheckKey, 0);
    // If the state became Stop while the request was under way, it stays so.
    if (_state == ArchiveState::Check) {
        SetState(ArchiveState::Ready);
    }
}

bool ArchiveMgr::CheckDeserializeArchive(const engine::SettingsStore& server) {
    auto& store = engine::SettingsStore::Shared();
    const Counter remote = ReadCounter(server);
    const Counter local = ReadCounter(store);
    engine::log::Warning("CheckArchive  remove flagId -<{} {}>- localflagId -<{} {}>- ", remote.big,
                         remote.flag, local.big, local.flag);
    engine::log::Warning("Check Archive With Local ... Start ...");
    // With level 2 and a server copy that has entries, remote <0 10> is taken even over local <0
    // 40>. An empty server copy is never preferred this way.
    const bool preferServer = store.GetInt(ArchiveCheckKey, 0) >= ArchiveCheckBroken && server.Count() > 0;
    if (!(remote > local) && !preferServer) {
        engine::log::Warning("Check Archive With Local ... End ...");
        // True here means that no adoption was due and the local data stands.
        return true;
    }
    if (!(remote > local)) {
        engine::log::Warning("A local record could not be read: the server copy is preferred");
    }
    // Tested before any file is touched, so a refusal leaves the local data as it was.
    if (Hub().RecordsReadWhole && !Hub().RecordsReadWhole(server)) {
        engine::log::Warning("The server archive holds a record that does not read back; it is refused");
        return false;
    }
    if (store.Unreadable()) {
        engine::log::Error("The settings file could not be read; the server archive is not written over it");
        return false;
    }
    return Adopt(server);
}

// Replaces the local file in an order that keeps the old data: copy the file aside, write the
// server's entries over it, reload, and delete the copy only after everything has read back.
bool ArchiveMgr::Adopt(const engine::SettingsStore& server) {
    engine::log::Warning("Serialize Archive To Local ...");
    std::error_code missing;
    const bool keepLocal = std::filesystem::exists(localFilePath, missing);
    if (keepLocal) {
        // Without this copy the Save below would overwrite the only local version, so a failed
        // copy ends the adoption.
        if (engine::Result<void> kept = engine::storage::CopyDurably(localFilePath, ReplacedPath()); !kept) {
            engine::log::Warning("Save settings failure with exception '{}'.", kept.Message());
            return false;
        }
    }
    // A separate store on the same path does the writing; the shared store takes over the new
    // content only in ReLoadArchive.
    engine::SettingsStore adopted(localFilePath);
    std::stringstream bytes;
    if (!server.WriteEntries(bytes) || !adopted.ReadEntries(bytes) || !adopted.Save()) {
        return false;
    }
    engine::log::Warning("ReLoad Local Archive To Module ...");
    // The records are checked only if the reload succeeded; with no check installed, the reload
    // alone decides.
    const bool readBack = ReLoadArchive() && (!Hub().RecordsReadWhole ||
                                              Hub().RecordsReadWhole(engine::SettingsStore::Shared()));
    if (keepLocal && readBack) {
        std::filesystem::remove(ReplacedPath(), missing);
    } else if (keepLocal) {
        engine::log::Error("The adopted archive did not read back; the replaced local copy is kept as {}",
                           ReplacedPath().string());
    }
    engine::log::Warning("Check Archive With Local ... End ...");
    return true;
}

std::filesystem::path ArchiveMgr::ReplacedPath() const {
    std::filesystem::path path = localFilePath;
    path += ".replaced";
    return path;
}

bool ArchiveMgr::ReLoadArchive() {
    const bool reloaded = engine::SettingsStore::Shared().Reload().Ok();
    // Runs even after a failed reload; the caller learns of the failure from the result.
    if (Hub().ReInitModule) {
        Hub().ReInitModule();
    }
    return reloaded;
}

engine::Result<std::string> ArchiveMgr::GetDeserializeByte() const {
    std::error_code missing;
    if (!std::filesystem::exists(localFilePath, missing)) {
        return engine::Fail("no settings file", engine::ErrorKind::Missing);
    }
    std::ifstream file(localFilePath, std::ios::binary);
    engine::Result<std::string> body =
        file ? DeserializeToByte(file)
             : engine::Fail("cannot open " + localFilePath.string(), engine::ErrorKind::Io);
    if (!body) {
        engine::log::Warning("Load settings failure with exception '{}'.", body.Message());
    }
    return body;
}

engine::Result<std::string> ArchiveMgr::DeserializeToByte(std::istream& stream) {
    std::array<char, 3> read{};
    stream.read(read.data(), static_cast<std::streamsize>(read.size()));
    const auto got = static_cast<std::size_t>(stream.gcount());
    engine::Result<std::string> body = std::string();
    // The count is tested as well, so a file shorter than the header is refused, and the message
    // shows only the bytes that were read.
    if (got != read.size() || read != Header) {
        body = engine::Fail(fmt::format("Header is invalid, need '{}{}{}', current '{}'.", Header[0],
                                        Header[1], Header[2], std::string(read.data(), got)));
    } else {
        char chunk[4096];
        // The last, shorter read fails but still delivers bytes, which gcount reveals: a body of
        // 5000 bytes comes as 4096 and then 904.
        while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
            body->append(chunk, static_cast<std::size_t>(stream.gcount()));
            if (body->size() > engine::SettingsStore::MaxFileBytes) {
                body = engine::Fail("the settings file is larger than any settings file",
                                    engine::ErrorKind::TooLarge);
                break;
            }
        }
        // Reaching the end also sets the fail state, so only bad() marks a real read error.
        if (body && stream.bad()) {
            body = engine::Fail("read error", engine::ErrorKind::Io);
        }
    }
    // The flags are cleared first because seekg does nothing on a stream in the failed state.
    stream.clear();
    stream.seekg(0);
    return body;
}

void ArchiveMgr::TestClearArcive() {
    auto& store = engine::SettingsStore::Shared();
    store.RemoveAll();
    (void)store.Save();
    ReLoadArchive();
    // Nothing goes up for the rest of the run: the cleared data must not replace the server copy.
    SetState(ArchiveState::Stop);
}
