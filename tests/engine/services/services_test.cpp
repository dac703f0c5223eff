/*
 * Checks the shared service registry: it answers with defaults before anything is installed, hands
 * out an installed backend afterwards, and can fill itself with services that keep their files in
 * a given folder. The tests here share that registry, so TearDown resets it after each one.
 */
#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ServicesTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Services::Reset(); }
};

TEST_F(ServicesTest, StandInsAnswerUntilBackendsAreInstalled) {
    std::string id = engine::Services::DeviceId().UniqueIdentifier();
    EXPECT_TRUE(engine::FileDeviceId::IsWellFormed(id));
    EXPECT_EQ(engine::Services::DeviceId().UniqueIdentifier(), id);
    EXPECT_FALSE(engine::Services::Ads().IsReady("u"));

    auto recording = std::make_unique<engine::RecordingAnalytics>();
    // Taken before the move: the registry then owns the object, which stays at the same address.
    engine::RecordingAnalytics& analytics = *recording;
    engine::Services::Install(std::move(recording));
    engine::Services::Analytics().Track("app", "Ad", {{"type", "fail"}});
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "Ad");
}

TEST_F(ServicesTest, LocalServicesKeepTheirFilesInTheDataFolder) {
    const TempFolder folder("quvarde-services");
    engine::InstallLocalServices({folder.Path(), engine::AdOutcome::Watch});
    EXPECT_NE(dynamic_cast<engine::CountdownAdService*>(&engine::Services::Ads()), nullptr);
    std::string id = engine::Services::DeviceId().UniqueIdentifier();
    engine::Services::Analytics().Track("app", "User", {});
    engine::Services::Attribution().Start({});
    engine::Services::Attribution().TrackEvent("abc123", {});
    // Drops the first set of services, so the equal id at the end has to come from the file and
    // not from memory.
    engine::Services::Reset();
    EXPECT_TRUE(std::filesystem::exists(folder / engine::kDeviceIdFile));
    EXPECT_TRUE(std::filesystem::exists(folder / engine::kAnalyticsFile));
    EXPECT_TRUE(std::filesystem::exists(folder / engine::kAttributionFile));
    engine::InstallLocalServices({folder.Path(), std::nullopt});
    EXPECT_EQ(engine::Services::DeviceId().UniqueIdentifier(), id);
}

} // namespace
