#include "MetaFixture.h"

#include "meta/SetupMgr.h"

#include "engine/storage/Preferences.h"

#include <unistd.h>

#include <filesystem>
#include <map>

using namespace GameModule;

namespace {

class SetupTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("quvarde-meta-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        preferences = std::make_unique<engine::Preferences>(folder / "Preferences.json");
        Links().preferences = preferences.get();
        Links().setAudioChannel = [this](AudioChannel channel, bool on) { channels[channel] = on; };
    }
    void TearDown() override {
        MetaTest::TearDown();
        preferences.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::unique_ptr<engine::Preferences> preferences;
    std::map<AudioChannel, bool> channels;
};

TEST_F(SetupTest, MusicSwitchAlsoSilencesVoices) {
    preferences->SetInt("MusicEnable", 0);
    SetupMgr::Instance();
    EXPECT_EQ(channels,
              (std::map<AudioChannel, bool>{
                  {AudioChannel::Music, false}, {AudioChannel::Voice, false}, {AudioChannel::Sound, true}}));
}

TEST_F(SetupTest, SoundSwitchAlone) {
    preferences->SetInt("SoundEnable", 0);
    SetupMgr::Instance();
    EXPECT_EQ(channels,
              (std::map<AudioChannel, bool>{
                  {AudioChannel::Music, true}, {AudioChannel::Voice, true}, {AudioChannel::Sound, false}}));
}

} // namespace
