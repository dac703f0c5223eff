/*
 * Runs the archive against a loopback game server, with the game modules replaced by counters of
 * how often they are saved or reread. A start waits in Init for the login, moves to Check when a
 * comparison with the server is due, and reaches Working once that is settled; uploads go out only
 * in Working. Tests fill the shared settings store and the server first, then activate the archive
 * and let the network settle. A second run of the game is played by releasing all singletons and
 * starting again.
 */
#include "net_fixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Base64.h"
#include "engine/storage/FileWriter.h"
#include "shell/AppVersion.h"
#include "shell/ArchiveMgr.h"
#include "shell/LoginMgr.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

using Mode = testsupport::LoopbackGameServer::Mode;
using State = ArchiveMgr::ArchiveState;

// Read in binary so that the bytes can be compared one for one with an upload. A file that cannot
// be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An archive payload as the server keeps it: the entries, Base64-encoded.
std::string Payload(const std::map<std::string, std::string>& entries) {
    // A store of its own keeps the shared one, which holds the local data, untouched. The entries
    // are written without the three-byte header of a saved file, as in a real upload. Counters are
    // given as text here and still read back as integers.
    engine::SettingsStore store;
    for (const auto& [name, value] : entries) {
        store.SetString(name, value);
    }
    std::ostringstream bytes;
    EXPECT_TRUE(store.WriteEntries(bytes));
    return engine::Base64Encode(bytes.str());
}

class ArchiveTest : public NetTest {
protected:
    static constexpr std::int64_t kUid = 1000;

    void SetUp() override {
        NetTest::SetUp();
        // RecordsReadWhole answers true throughout, so in these tests the counters alone decide
        // between two readable copies. The callbacks capture the fixture, which is why TearDown
        // replaces the hub with an empty one.
        ArchiveMgr::SetModuleHub({.SaveModuleData = [this] { ++saves; },
                                  .ReInitModule = [this] { ++reinits; },
                                  .RecordsReadWhole = [](const engine::SettingsStore&) { return true; }});
    }
    void TearDown() override {
        ArchiveMgr::SetModuleHub({});
        std::filesystem::remove_all(Staging());
        NetTest::TearDown();
    }

    engine::SettingsStore& Store() { return engine::SettingsStore::Shared(); }
    ArchiveMgr& Archive() { return ArchiveMgr::Instance(); }
    // The name an atomic save writes to first. The suffix is appended to the file name itself,
    // where joining with a slash would name something inside a directory.
    std::filesystem::path Staging() const {
        auto path = engine::SettingsStore::Shared().File();
        path += ".tmp";
        return path;
    }

    // A device that logged in before: its token is stored and the server knows the account.
    void LoggedIn() {
        server.SetArchive(kUid, "");
        engine::Preferences::Shared().SetString(LoginMgr::TokenKey, server.TokenOf(kUid));
    }
    void SetLocalCounter(int big, int flag) {
        Store().SetInt("FlagIDBig", big);
        Store().SetInt("FlagID", flag);
    }
    // Runs `seconds` of play in quarter-second frames (the loop caps a frame's time), then lets the
    // network finish.
    void PlaySeconds(int seconds) {
        clock->SetStep(0.25);
        for (int i = 0; i < seconds * 4; ++i) {
            loop.RunFrame();
        }
        Settle();
    }
    // The first run of a module set with nothing saved: the archive must compare with the server.
    void Start(bool nothingSaved) {
        if (nothingSaved) {
            // A 1 marks the comparison with the server as due, and the archive writes 0 once it is
            // settled. A missing key counts as not due, so Start(false) on an empty store goes
            // straight to Working after login.
            Store().SetInt(ArchiveMgr::ArchiveCheckKey, 1);
        }
        Archive().Active();
        Settle();
    }

    int saves = 0;
    int reinits = 0;
};

TEST_F(ArchiveTest, EachLocalSaveStepsTheCounterAndWrapsBelowTheLimit) {
    // The counter has a low part that steps by one and a high part that steps when the low part
    // has reached 2147483000. So 2147482999 becomes 2147483000, but from 2147483000 the pair 4 and
    // 2147483000 becomes 5 and 0. The last case starts at the largest int, where adding one would
    // overflow.
    const struct {
        std::optional<int> big, flag;
        int wantBig, wantFlag;
        bool wraps;
    } cases[] = {
        {std::nullopt, std::nullopt, 0, 1, false},
        {4, 2147482999, 4, 2147483000, false},
        {4, 2147483000, 5, 0, true},
        {0, 2147483647, 1, 0, true},
    };
    for (const auto& c : cases) {
        Store().RemoveAll();
        if (c.big) {
            Store().SetInt("FlagIDBig", *c.big);
        }
        if (c.flag) {
            Store().SetInt("FlagID", *c.flag);
        }
        engine::log::Capture capture;
        Archive().SaveArchiveLocal();
        // The high part is written only when it steps. In the first case nothing was stored and
        // nothing wraps, so the key stays absent and the default of -1 comes back.
        EXPECT_EQ(Store().GetInt("FlagIDBig", -1), c.big || c.wraps ? c.wantBig : -1);
        EXPECT_EQ(Store().GetInt("FlagID"), c.wantFlag);
        EXPECT_EQ(
            capture.Count(engine::log::Level::Info, "SaveArchive flagIDBig " + std::to_string(c.wantBig)),
            c.wraps ? 1 : 0);
        EXPECT_EQ(capture.Count(engine::log::Level::Info, "SaveArchive flagID " + std::to_string(c.wantFlag)),
                  1);
        EXPECT_EQ(Store().GetString("AppVersion"), GameDefine::AppVersion());
    }
    EXPECT_EQ(saves, 4);
    // A second store opened on the file shows that the save reached the disk and not just memory;
    // it holds the result of the last case.
    engine::SettingsStore onDisk(Store().File());
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(onDisk.GetInt("FlagIDBig"), 1);
}

TEST_F(ArchiveTest, ADirtyMarkSavesOnceInTheNextLateFrame) {
    // Marks made before the same frame merge into one save, and the second frame adds none because
    // the mark has been used up.
    Archive().SetDirty();
    Archive().SetDirty();
    EXPECT_EQ(saves, 0);
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Store().GetInt("FlagID"), 1);
    // The file is written by a separate writer that may still be busy, so it is flushed before
    // looking at the disk.
    engine::storage::FileWriter::Shared().Flush();
    EXPECT_TRUE(std::filesystem::exists(Store().File()));
}

TEST_F(ArchiveTest, FirstRunWaitsForLoginThenChecksTheServerAndStartsWorking) {
    Store().SetInt(ArchiveMgr::ArchiveCheckKey, 1);
    LoginMgr::Instance();
    Archive().Active();
    // The login reply has not arrived yet, so the archive cannot ask for its copy and stays in
    // Init.
    EXPECT_EQ(Archive().State(), State::Init);
    Settle();
    EXPECT_EQ(server.Count("get-archive"), 1u);
    EXPECT_EQ(Archive().State(), State::Working);
    EXPECT_EQ(Store().GetInt(ArchiveMgr::ArchiveCheckKey, -1), 0);
    EXPECT_EQ(reinits, 0);
}

TEST_F(ArchiveTest, LaterRunWithLocalDataGoesStraightToWorking) {
    LoggedIn();
    Start(false);
    EXPECT_EQ(Archive().State(), State::Working);
    // The token is already stored and no comparison is due, so this start needs no request at all.
    EXPECT_EQ(server.Requests().size(), 0u);
}

TEST_F(ArchiveTest, ANewerServerCopyIsAdoptedAndTheModulesReread) {
    LoggedIn();
    server.SetArchive(kUid,
                      Payload({{"FlagIDBig", "1"}, {"FlagID", "0"}, {"ModuleData_PlayerModule", "server"}}));
    // The high part is compared first: the server's 1 and 0 beats the local 0 and 9 although its
    // low part is smaller.
    SetLocalCounter(0, 9);
    Store().SetString("ModuleData_PlayerModule", "local");
    ASSERT_TRUE(Store().Save());
    Start(true);
    EXPECT_EQ(Archive().State(), State::Working);
    EXPECT_EQ(Store().GetString("ModuleData_PlayerModule"), "server");
    EXPECT_EQ(Store().GetInt("FlagIDBig"), 1);
    // The payload has no such key and the local value was 1, so this 0 was written by the archive
    // after adopting the copy.
    EXPECT_EQ(Store().GetInt(ArchiveMgr::ArchiveCheckKey, -1), 0);
    EXPECT_EQ(reinits, 1);
    engine::SettingsStore onDisk(Store().File());
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(onDisk.GetString("ModuleData_PlayerModule"), "server");
}

TEST_F(ArchiveTest, TheLocalCopyStaysWhenItIsNewerOrEqual) {
    // Against a local low part of 9, both 9 and 8 leave the local copy in place, because the
    // server's must be strictly newer. In the third case the local counter is 1 and 9, which beats
    // 0 and 2000. A missing high part counts as 0.
    const struct {
        const char* name;
        std::string payload;
    } cases[] = {
        {"equal", Payload({{"FlagID", "9"}, {"ModuleData_PlayerModule", "server"}})},
        {"older", Payload({{"FlagID", "8"}, {"ModuleData_PlayerModule", "server"}})},
        {"lower high part",
         Payload({{"FlagIDBig", "0"}, {"FlagID", "2000"}, {"ModuleData_PlayerModule", "server"}})},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // Each case is a new run: without the release the archive would keep the state it reached
        // in the case before.
        engine::SingletonRegistry::ReleaseAll();
        Store().RemoveAll();
        LoggedIn();
        server.SetArchive(kUid, c.payload);
        SetLocalCounter(c.name == std::string("lower high part") ? 1 : 0, 9);
        Store().SetString("ModuleData_PlayerModule", "local");
        Start(true);
        EXPECT_EQ(Archive().State(), State::Working) << c.name;
        EXPECT_EQ(Store().GetString("ModuleData_PlayerModule"), "local") << c.name;
    }
    // Checked once after the loop, because the count covers all the cases together.
    EXPECT_EQ(reinits, 0);
}

TEST_F(ArchiveTest, AFailedOrUnreadableDownloadLeavesTheArchiveChecking) {
    // Each reply leaves it unknown what the server holds. The archive must therefore stay in Check
    // with the comparison still due and the local record untouched, since an upload could
    // overwrite newer progress.
    const struct {
        const char* name;
        Mode mode;
        std::string raw;
    } cases[] = {
        {"refused", Mode::FailCode, ""},
        {"not base64", Mode::Raw, R"({"Code":0,"Payload":"@@@@"})"},
        {"count beyond the bytes", Mode::Raw,
         R"({"Code":0,"Payload":")" + engine::Base64Encode("\xff\xff\xff\x0f") + R"("})"},
        {"string beyond the bytes", Mode::Raw,
         R"({"Code":0,"Payload":")" +
             engine::Base64Encode("\x01\xff\xff\x7f"
                                  "ab") +
             R"("})"},
        {"garbage", Mode::Garbage, ""},
    };
    for (const auto& c : cases) {
        engine::SingletonRegistry::ReleaseAll();
        LoggedIn();
        if (c.mode == Mode::Raw) {
            server.SetRaw(c.raw);
        } else {
            server.SetMode(c.mode);
        }
        Store().SetString("ModuleData_PlayerModule", "local");
        Start(true);
        EXPECT_EQ(Archive().State(), State::Check) << c.name;
        EXPECT_EQ(Store().GetInt(ArchiveMgr::ArchiveCheckKey), 1) << c.name;
        EXPECT_EQ(Store().GetString("ModuleData_PlayerModule"), "local") << c.name;
        // Long enough for a periodic upload to have gone out if the archive were working.
        PlaySeconds(ArchiveMgr::SaveInterval + 1);
        EXPECT_EQ(server.Count("set-archive"), 0u) << c.name;
    }
}

TEST_F(ArchiveTest, UploadsEvery180SecondsOnlyWhileWorking) {
    LoggedIn();
    Start(false);
    ASSERT_EQ(Archive().State(), State::Working);
    // One second short of the interval and then the missing second, so the upload is pinned to the
    // interval itself.
    PlaySeconds(ArchiveMgr::SaveInterval - 1);
    EXPECT_EQ(server.Count("set-archive"), 0u);
    PlaySeconds(1);
    ASSERT_EQ(server.Count("set-archive"), 1u);
    const auto uploaded = engine::Base64Decode(server.Archive(kUid).value_or(""));
    ASSERT_TRUE(uploaded);
    engine::storage::FileWriter::Shared().Flush();
    // The saved file starts with a three-byte header that the upload leaves out, so the comparison
    // begins at the fourth byte.
    EXPECT_EQ(*uploaded, FileBytes(Store().File()).substr(3));
    PlaySeconds(ArchiveMgr::SaveInterval);
    EXPECT_EQ(server.Count("set-archive"), 2u);

    // Game time only: a paused clock (time scale 0) uploads nothing.
    engine::Time::SetTimeScale(0.0f);
    PlaySeconds(ArchiveMgr::SaveInterval * 2);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(server.Count("set-archive"), 2u);

    Archive().Release();
    PlaySeconds(ArchiveMgr::SaveInterval * 2);
    EXPECT_EQ(server.Count("set-archive"), 2u);
}

TEST_F(ArchiveTest, BeforeLoginNothingIsUploaded) {
    Start(false);
    EXPECT_EQ(Archive().State(), State::Init);
    PlaySeconds(ArchiveMgr::SaveInterval * 2);
    // An explicit save before login still steps the local counter, though no request goes out.
    Archive().SaveArchive();
    Settle();
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_EQ(Store().GetInt("FlagID"), 1);
}

TEST_F(ArchiveTest, PauseAndQuitSavesUploadOnlyWhenWorking) {
    LoggedIn();
    server.SetMode(Mode::FailCode);
    Start(true);
    ASSERT_EQ(Archive().State(), State::Check);
    // The server would accept an upload again from here on, so only the Check state can be what
    // holds it back.
    server.SetMode(Mode::Normal);
    Archive().SaveArchive();
    Settle();
    EXPECT_EQ(Store().GetInt("FlagID"), 1);
    engine::storage::FileWriter::Shared().Flush();
    EXPECT_TRUE(std::filesystem::exists(Store().File()));
    EXPECT_EQ(server.Count("set-archive"), 0u);

    engine::SingletonRegistry::ReleaseAll();
    // Marks the comparison as settled, so that the second run starts in Working.
    Store().SetInt(ArchiveMgr::ArchiveCheckKey, 0);
    Start(false);
    ASSERT_EQ(Archive().State(), State::Working);
    engine::log::Capture capture;
    Archive().SaveArchive();
    Settle();
    EXPECT_EQ(server.Count("set-archive"), 1u);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Save Archive To Server ... Success !!!!!!!!"), 1);
    // The save made in Check counts too: one step in each run gives 2.
    EXPECT_EQ(Store().GetInt("FlagID"), 2);
}

TEST_F(ArchiveTest, AFailedAdoptionWriteIsNotFollowedByAnUpload) {
    LoggedIn();
    const std::string serverCopy = Payload({{"FlagIDBig", "2"}, {"ModuleData_PlayerModule", "server"}});
    server.SetArchive(kUid, serverCopy);
    Store().SetString("ModuleData_PlayerModule", "local");
    std::filesystem::create_directories(Staging()); // the atomic write's temporary cannot be made
    engine::log::Capture capture;
    Start(true);
    EXPECT_TRUE(capture.Contains("Save settings failure with exception"));
    EXPECT_EQ(reinits, 0);
    EXPECT_EQ(Archive().State(), State::Check);
    EXPECT_EQ(Store().GetString("ModuleData_PlayerModule"), "local");

    std::filesystem::remove_all(Staging());
    // The disk works again, yet the archive must still not upload. Its local data is older than
    // the copy it failed to adopt and would overwrite it.
    Archive().SaveArchive();
    PlaySeconds(ArchiveMgr::SaveInterval * 2);
    EXPECT_EQ(server.Count("set-archive"), 0u);
    EXPECT_EQ(server.Archive(kUid), serverCopy);

    // The check stays due, so the next run tries the adoption again.
    engine::SingletonRegistry::ReleaseAll();
    // Rereads the file, so the value checked next is the one that was saved. The start below
    // relies on it, as it does not set the key itself.
    ASSERT_TRUE(Store().Reload());
    EXPECT_EQ(Store().GetInt(ArchiveMgr::ArchiveCheckKey), 1);
    Start(false);
    EXPECT_EQ(Archive().State(), State::Working);
    EXPECT_EQ(Store().GetString("ModuleData_PlayerModule"), "server");
}

TEST_F(ArchiveTest, AFileWithAnotherHeaderIsNotUploaded) {
    LoggedIn();
    Start(false);
    {
        std::ofstream out(Store().File(), std::ios::binary | std::ios::trunc);
        // The literal is split because a hex escape takes in every hex digit that follows: "\x01a"
        // in one piece would be the single character 0x1A.
        out << "XYZ\x01\x01"
               "a\x01"
               "b";
    }
    engine::log::Capture capture;
    EXPECT_FALSE(Archive().GetDeserializeByte());
    EXPECT_TRUE(capture.Contains("Header is invalid, need 'QVD', current 'XYZ'."));
    // Both explicit lengths take in the literal's closing zero byte: 3 header bytes, 5 bytes of
    // entries and the zero make 9, and 6 remain once the header is dropped.
    std::istringstream good(std::string("QVD\x01\x01"
                                        "a\x01"
                                        "b",
                                        9));
    EXPECT_EQ(ArchiveMgr::DeserializeToByte(good).ValueOr("refused"), std::string("\x01\x01"
                                                                                  "a\x01"
                                                                                  "b",
                                                                                  6));
    // Reading leaves the stream back at its start, so it can be read again from the header on.
    EXPECT_EQ(good.tellg(), 0);
}

TEST_F(ArchiveTest, TestClearEmptiesTheLocalDataAndLeavesTheServerCopyAlone) {
    LoggedIn();
    const std::string kept = Payload({{"FlagID", "3"}});
    server.SetArchive(kUid, kept);
    Store().SetString("ModuleData_PlayerModule", "local");
    Start(false);
    ASSERT_EQ(Archive().State(), State::Working);
    // Clearing moves the archive to Stop, so the emptied data cannot replace the server copy. The
    // modules are reread once to match the empty store.
    Archive().TestClearArcive();
    Settle();
    EXPECT_EQ(Store().GetString("ModuleData_PlayerModule"), "");
    EXPECT_EQ(reinits, 1);
    // Nothing goes up afterwards, not even a later save.
    Archive().SaveArchive();
    Settle();
    EXPECT_EQ(server.Archive(kUid), kept);
    EXPECT_EQ(server.Count("set-archive"), 0u);
    EXPECT_EQ(Archive().State(), State::Stop);
}

TEST_F(ArchiveTest, AnUploadedArchiveIsAdoptedOnAFreshDevice) {
    LoggedIn();
    Start(false);
    Store().SetString("ModuleData_PlayerModule", "progress");
    Archive().SaveArchive();
    Settle();
    ASSERT_EQ(server.Count("set-archive"), 1u);

    engine::SingletonRegistry::ReleaseAll();
    // Both the memory and the file are emptied, so the progress found afterwards can only have
    // come from the server.
    Store().RemoveAll();
    std::filesystem::remove(Store().File());
    Start(true);
    EXPECT_EQ(Archive().State(), State::Working);
    EXPECT_EQ(Store().GetString("ModuleData_PlayerModule"), "progress");
    // The adopted counter is the 1 that the single save stepped to, so the step is made before the
    // data is uploaded.
    EXPECT_EQ(Store().GetInt("FlagID"), 1);
}

} // namespace
