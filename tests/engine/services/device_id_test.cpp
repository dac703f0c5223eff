/*
 * Checks that the device id is made once, kept in a file and read back by later objects over the
 * same path, which play the part of later runs. The tests also write and read that file directly,
 * to see what is accepted and what is left behind. Unusable content is replaced, and a path that
 * cannot be written costs only the keeping, not the id.
 */
#include "engine/core/Log.h"
#include "engine/services/DeviceId.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class DeviceIdTest : public ::testing::Test {
protected:
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the id is read; binary mode keeps "\r\n" as given.
    void Write(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
    std::string Read() const {
        std::ifstream in(File());
        std::string text;
        std::getline(in, text);
        return text;
    }
    std::filesystem::path File() const { return folder_ / "device_id.txt"; }

    const TempFolder folder_{"quvarde-device-id"};
};

TEST_F(DeviceIdTest, MadeOnceAndKeptAcrossRuns) {
    std::string first = engine::FileDeviceId(File()).UniqueIdentifier();
    EXPECT_TRUE(engine::FileDeviceId::IsWellFormed(first)) << first;
    EXPECT_EQ(Read(), first);
    EXPECT_EQ(std::filesystem::status(File()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    engine::FileDeviceId secondRun(File());
    EXPECT_EQ(secondRun.UniqueIdentifier(), first);
    EXPECT_EQ(secondRun.UniqueIdentifier(), first);
    EXPECT_NE(engine::FileDeviceId(folder_ / "other.txt").UniqueIdentifier(), first);
}

TEST_F(DeviceIdTest, BrokenFileIsReplacedWithALoggedError) {
    // Length and alphabet are tested apart: 31 and 33 letters miss the length of 32 by one, while
    // 32 times 'G' has the length but a letter that is not accepted.
    const std::string cases[] = {"",
                                 "not-an-id",
                                 std::string(32, 'G'),
                                 std::string(31, 'a'),
                                 std::string(33, 'a'),
                                 std::string(4096, 'a')};
    for (const std::string& broken : cases) {
        Write(broken);
        engine::log::Capture capture;
        std::string id = engine::FileDeviceId(File()).UniqueIdentifier();
        EXPECT_TRUE(engine::FileDeviceId::IsWellFormed(id)) << broken.size();
        EXPECT_EQ(capture.Count(engine::log::Level::Error, "device id file"), 1) << broken.size();
        EXPECT_EQ(Read(), id);
    }
}

TEST_F(DeviceIdTest, KeptIdAcceptsALineEnd) {
    const std::string kept = "0123456789abcdef0123456789abcdef";
    Write(kept + "\r\n");
    EXPECT_EQ(engine::FileDeviceId(File()).UniqueIdentifier(), kept);
}

TEST_F(DeviceIdTest, UnwritableFolderStillGivesOneIdForTheRun) {
    engine::log::Capture capture;
    // The folder "missing" is never made, so writing fails; the object must then remember its id,
    // with one error for both calls.
    engine::FileDeviceId device(folder_ / "missing" / "device_id.txt");
    std::string id = device.UniqueIdentifier();
    EXPECT_TRUE(engine::FileDeviceId::IsWellFormed(id));
    EXPECT_EQ(device.UniqueIdentifier(), id);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "this run only"), 1);
}

} // namespace
