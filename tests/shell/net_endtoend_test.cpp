/*
 * Plays the built game twice as a separate process against one loopback server, to check that an
 * archive uploaded by the first run is adopted by a second run that shares nothing but the device
 * id. Each run gets its own data folder and a host file pointing at the server, and the test
 * judges it by exit status, log text and the settings file left behind. The server lives through
 * both runs, which is how the account and the archive carry over.
 */
#include "engine/storage/SettingsStore.h"
#include "support/LoopbackGameServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class NetEndToEnd : public ::testing::Test {
protected:
    // One headless run of the game on `folder`, pointed at the loopback server; returns its log.
    std::string Play(const fs::path& folder) {
        fs::create_directories(folder);
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before the game starts and reads it.
        std::ofstream(folder / "ServerHost.json") << R"({"Local":")" << server.BaseUrl() << R"("})";
        const fs::path log = folder.string() + ".log";
        const std::string command = exe.string() + " --headless --frames 300 --host-type Local --data-dir '" +
                                    folder.string() + "' --assets '" + QUVARDE_TEST_ASSETS + "' > '" +
                                    log.string() + "' 2>&1";
        // A failed run is recorded together with its log but does not stop the test, so the caller
        // still gets the log for its own checks.
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(log);
        return ReadBytes(log);
    }

    const fs::path exe = fs::path(QUVARDE_BINARY_DIR) / "app" / "quvarde";
    const TempFolder root{"quvarde-e2e"};
    testsupport::LoopbackGameServer server;
};

TEST_F(NetEndToEnd, AReinstalledGameAdoptsTheArchiveItUploaded) {
    if (!fs::exists(exe)) {
        GTEST_SKIP() << "the game is not built at " << exe;
    }
    const std::string first = Play(root / "first");
    EXPECT_EQ(server.Count("login"), 1u);
    EXPECT_GE(server.Count("set-archive"), 1u);
    EXPECT_NE(first.find("Save Archive To Server ... Success"), std::string::npos) << first;
    const auto uploaded = server.Archive(1000);
    // The archive must not be empty, because the log checks below search for it, and an empty
    // string is found at position 0 of every log.
    ASSERT_TRUE(uploaded && !uploaded->empty());

    // Same device, nothing else kept: the account comes back and its archive is adopted.
    fs::create_directories(root / "second");
    // The device id decides the account, so copying this one file makes the server see the same
    // player in an otherwise fresh folder.
    fs::copy_file(root / "first" / "device_id.txt", root / "second" / "device_id.txt");
    const std::string second = Play(root / "second");
    EXPECT_NE(second.find("Serialize Archive To Local ..."), std::string::npos) << second;
    // The first run met a server without an archive, so it had nothing to adopt.
    EXPECT_EQ(first.find("Serialize Archive To Local ..."), std::string::npos);

    for (const std::string* log : {&first, &second}) {
        EXPECT_EQ(log->find(server.TokenOf(1000)), std::string::npos);
        EXPECT_EQ(log->find(*uploaded), std::string::npos);
    }

    // Both games have exited by now, so these stores read from disk what each run finally saved.
    engine::SettingsStore firstStore(root / "first" / engine::SettingsStore::FileName);
    engine::SettingsStore secondStore(root / "second" / engine::SettingsStore::FileName);
    ASSERT_TRUE(firstStore.Load());
    ASSERT_TRUE(secondStore.Load());
    EXPECT_GT(secondStore.GetInt("FlagID"), firstStore.GetInt("FlagID"));
    EXPECT_FALSE(secondStore.GetString("ModuleData_PlayerModule").empty());
}

} // namespace
