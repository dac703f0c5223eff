/*
 * Runs the archive with the real game modules against a loopback server, to show which progress
 * survives when records on either side are broken. A start lets the modules read their records,
 * then activates the archive, which may compare with the server and have the modules read again.
 * Saves go the other way, from the modules into the settings store and from there to the upload.
 * ServerCopy plays a run of its own and empties the store when done, so a test prepares or reloads
 * its local data after calling it.
 */
#include "net_fixture.h"

#include "meta/DateTime.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"

#include "config/lobby/LobbyFixture.h"
#include "engine/core/Log.h"
#include "engine/net/Base64.h"
#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "engine/storage/FileWriter.h"
#include "shell/ArchiveMgr.h"
#include "shell/LoginMgr.h"
#include "shell/PlatformManager.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

using State = ArchiveMgr::ArchiveState;
using GameModule::ModuleCenter;

// The real modules over the shared settings store, mirrored by the archive to a loopback server.
class ArchiveRecordsTest : public NetTest {
protected:
    static constexpr std::int64_t kUid = 1000;

    void SetUp() override {
        NetTest::SetUp();
        // A fixed date keeps the modules from behaving differently with the day on which the tests
        // run.
        GameModule::SetClock(std::make_unique<GameModule::FakeDateClock>(
            *GameModule::DateTime::FromCivil(2026, 12, 27, 10, 0, 0, 60)));
        GameModule::Links() = {};
        // Connects the modules to the archive: a change they report marks it dirty, and the next
        // late frame saves.
        GameModule::Links().setArchiveDirty = [] { ArchiveMgr::Instance().SetDirty(); };
        engine::Services::Install(std::make_unique<engine::FixedDeviceId>("0123456789abcdef"));
        engine::Services::Install(std::make_unique<engine::RecordingAnalytics>());
        Varnel::PlatformManager::Instance().Initialize();
        GameModule::SetLobbyTables(LobbyTest::TablesWith());
        // Each callback looks the hub up when it is called and keeps no reference, so the
        // callbacks remain usable after a release has ended one run and another has begun.
        ArchiveMgr::SetModuleHub({[] { ModuleCenter::Instance().SaveModuleData(); },
                                  [] { ModuleCenter::Instance().ReInitModule(); },
                                  [](const engine::SettingsStore& store) {
                                      return ModuleCenter::Instance().RecordsReadWhole(store);
                                  }});
        server.SetArchive(kUid, "");
        engine::Preferences::Shared().SetString(LoginMgr::TokenKey, server.TokenOf(kUid));
    }
    void TearDown() override {
        NetTest::TearDown();
        ArchiveMgr::SetModuleHub({});
        GameModule::Links() = {};
        GameModule::SetClock(nullptr);
        GameModule::SetLobbyTables(nullptr);
        engine::Services::Reset();
    }

    engine::SettingsStore& Store() { return engine::SettingsStore::Shared(); }
    ModuleCenter& Hub() { return ModuleCenter::Instance(); }
    float Diamonds() { return Hub().PlayerModule().Diamonds().Value(); }

    // A start of the game: the modules read their records, then the archive starts.
    void Start() {
        Hub().StartPalyer();
        ArchiveMgr::Instance().Active();
        Settle();
    }
    // Ends the run as quitting does, the file written.
    void Quit() {
        ArchiveMgr::Instance().SaveArchive();
        Settle();
        // Flushed before the release so that a test can cut or delete the file straight away. The
        // timers are reset so that none from this run fires in the next.
        engine::storage::FileWriter::Shared().Flush();
        engine::SingletonRegistry::ReleaseAll();
        engine::Timers::Reset();
    }
    void PlaySeconds(int seconds) {
        clock->SetStep(0.25);
        for (int i = 0; i < seconds * 4; ++i)
            loop.RunFrame();
        Settle();
    }

    // A server copy made by a run of these modules with `diamonds`, its counter at `flag`.
    std::string ServerCopy(int diamonds, int flag, const std::map<std::string, std::string>& replace = {}) {
        Hub().StartPalyer();
        Hub().PlayerModule().Diamonds().SetValue(static_cast<float>(diamonds),
                                                 GameModule::ChangeReason::Normal);
        // The order matters from here. The modules write their records first, then the counter is
        // set to the wanted value, and the replacements come last so that no module save can
        // overwrite a broken record. The check key is 0 within the copy, so adopting it does not
        // call for another comparison.
        Hub().SaveModuleData();
        Store().SetInt("FlagID", flag);
        Store().SetInt(ArchiveMgr::ArchiveCheckKey, 0);
        for (const auto& [name, value] : replace)
            Store().SetString(name, value);
        std::ostringstream bytes;
        EXPECT_TRUE(Store().WriteEntries(bytes));
        // Releasing the modules and emptying the store keeps this run's progress out of the local
        // side of the test.
        engine::SingletonRegistry::ReleaseAll();
        engine::Timers::Reset();
        Store().RemoveAll();
        return engine::Base64Encode(bytes.str());
    }
    // The player record in the copy the server holds.
    GameModule::RecordJson ServerPlayer() {
        engine::SettingsStore copy;
        std::istringstream bytes(engine::Base64Decode(server.Archive(kUid).value_or("")).ValueOr(""));
        EXPECT_TRUE(copy.ReadEntries(bytes));
        // A copy without a player record parses as JSON null instead of failing on empty text.
        return GameModule::RecordJson::parse(copy.GetString("ModuleData_PlayerModule", "null"));
    }
};

TEST_F(ArchiveRecordsTest, ABrokenRecordTakesTheServerCopyWhateverTheCounters) {
    server.SetArchive(kUid, ServerCopy(500, 3));
    // The local counter is far ahead, but the player record cannot be read.
    Store().SetInt("FlagID", 90);
    // The text stops in the middle of a value, so it is not valid JSON. By the counters alone the
    // local 90 would beat the server's 3.
    Store().SetString("ModuleData_PlayerModule", R"({"Level":4.0,"Diamonds":)");
    ASSERT_TRUE(Store().Save());
    engine::log::Capture capture;
    Start();
    EXPECT_TRUE(capture.Contains("the server copy is preferred"));
    EXPECT_EQ(ArchiveMgr::Instance().State(), State::Working);
    EXPECT_EQ(Diamonds(), 500.0f);
    EXPECT_EQ(Store().GetInt(ArchiveMgr::ArchiveCheckKey, -1), 0);
    EXPECT_FALSE(std::filesystem::exists(ArchiveMgr::Instance().ReplacedPath()));
    // The defaults never went up; what goes up now is the adopted progress.
    EXPECT_EQ(server.Count("set-archive"), 0u);
    // One interval brings the first upload, which must carry the 500 diamonds taken from the
    // server and not the defaults the modules fell back to.
    PlaySeconds(ArchiveMgr::SaveInterval);
    ASSERT_EQ(server.Count("set-archive"), 1u);
    EXPECT_EQ(ServerPlayer()["Diamonds"], 500.0);
}

TEST_F(ArchiveRecordsTest, ABrokenRecordWithoutAServerCopyStartsFromDefaultsAndNoGiftsAgain) {
    Store().SetString("ModuleData_PlayerModule", R"({"Level":4.0,"Diamonds":)");
    Store().SetString("ModuleData_DataFieldModule", R"({"FieldDic":{"LoginDay":6.0}})");
    Store().SetString("ModuleData_EquipmentModule", "{}");
    Start();
    EXPECT_EQ(ArchiveMgr::Instance().State(), State::Working);
    // Only the player record is broken, so the level falls back from 4 to 1. The equipment record
    // is readable and empty, and it must stay without item 2001001 even though the player now
    // looks like a new one.
    EXPECT_EQ(Hub().PlayerModule().Level().Value(), 1.0f);
    EXPECT_EQ(Hub().EquipmentModule().GetPropInfoDic().Count(2001001), 0);
}

TEST_F(ArchiveRecordsTest, AServerCopyWhoseRecordsDoNotReadBackIsRefused) {
    // Each case breaks one record in a copy that is otherwise complete. The last one nests so
    // deeply that a parser calling itself once per bracket could run out of stack.
    const struct {
        const char* name;
        std::map<std::string, std::string> replace;
    } cases[] = {
        {"player record no record", {{"ModuleData_PlayerModule", "{garbage"}}},
        {"player record with a bad field", {{"ModuleData_PlayerModule", R"({"Diamonds":"many"})"}}},
        {"statistics no record", {{"ModuleData_DataFieldModule", "[1,2"}}},
        {"common data no record", {{"CommonData", "7"}}},
        {"player record nested 100000 deep",
         {{"ModuleData_PlayerModule",
           R"({"Level":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"Exp":1})"}}},
    };
    for (const auto& c : cases) {
        // A counter of 50 is ahead of the local one, so the copy would win if the counters
        // decided. The 9 diamonds in it differ from the local 40, which shows which side was kept.
        const std::string garbage = ServerCopy(9, 50, c.replace);
        server.SetArchive(kUid, garbage);
        Hub().StartPalyer();
        Hub().PlayerModule().Diamonds().SetValue(40.0f, GameModule::ChangeReason::Normal);
        Quit();
        // A start that must compare: some record was missing.
        Store().Remove("ModuleData_DataFieldModule");
        engine::log::Capture capture;
        Start();
        EXPECT_TRUE(capture.Contains("it is refused")) << c.name;
        EXPECT_EQ(ArchiveMgr::Instance().State(), State::Check) << c.name;
        EXPECT_EQ(Diamonds(), 40.0f) << c.name;
        // Time enough for one periodic upload. A refused copy must not be overwritten either, so
        // the server still holds it afterwards.
        PlaySeconds(ArchiveMgr::SaveInterval + 1);
        EXPECT_EQ(server.Count("set-archive"), 0u) << c.name;
        EXPECT_EQ(server.Archive(kUid), garbage) << c.name;
        Quit();
        // Quit has just written the file again, so the memory and the file are both cleared before
        // the next case.
        Store().RemoveAll();
        std::filesystem::remove(Store().File());
    }
}

TEST_F(ArchiveRecordsTest, AStartFromTheLocalBackupComparesWithTheServerCopy) {
    // Runs after their server check: nothing marks a comparison as due.
    for (const float diamonds : {10.0f, 20.0f}) {
        Hub().StartPalyer();
        Hub().PlayerModule().Diamonds().SetValue(diamonds, GameModule::ChangeReason::Normal);
        Store().SetInt(ArchiveMgr::ArchiveCheckKey, 0);
        Quit();
    }
    // The newest file is torn; the backup holds the run before it, the server the newest progress.
    std::filesystem::resize_file(Store().File(), 10);
    ASSERT_TRUE(Store().Reload());
    // Confirms that the torn file was rejected; had it been read, the rest of the test would prove
    // nothing about the backup.
    ASSERT_TRUE(Store().ReadFromBackup());
    // Read now, because ServerCopy empties the store.
    const int flag = Store().GetInt("FlagID");
    // Ahead of the saves this start makes before the reply arrives.
    const std::string newer = ServerCopy(20, flag + 10);
    // Brings the backup's data back after ServerCopy has emptied the store.
    ASSERT_TRUE(Store().Reload());
    server.SetArchive(kUid, newer);
    Start();
    EXPECT_EQ(ArchiveMgr::Instance().State(), State::Working);
    // The backup holds 10 and its check key is 0, so getting 20 shows that reading from a backup
    // is in itself enough to make the archive compare.
    EXPECT_EQ(Diamonds(), 20.0f);
}

} // namespace
