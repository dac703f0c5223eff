/*
 * Checks that the stored music and sound switches reach the audio channels. Each test writes one
 * preference as 0, then creates SetupMgr, which applies the switches, and compares the three
 * channels.
 */
#include "MetaFixture.h"

#include "meta/SetupMgr.h"

#include "engine/audio/Audio.h"
#include "engine/storage/Preferences.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <vector>

using namespace GameModule;

namespace {

class SetupTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        preferences = std::make_unique<engine::Preferences>(folder / "Preferences.json");
        // The link is a plain pointer; the test owns the object.
        Links().preferences = preferences.get();
    }
    void TearDown() override {
        // The base goes first, while the linked preferences still exist.
        MetaTest::TearDown();
        // Audio is shared by the whole process, so the channels are switched on again for later
        // tests.
        for (const auto channel : kChannels)
            engine::Audio::Instance().SetEnabled(channel, true);
        preferences.reset();
    }

    TempFolder folder{"quvarde-meta"};
    std::unique_ptr<engine::Preferences> preferences;
    static constexpr engine::AudioChannel kChannels[] = {
        engine::AudioChannel::Music, engine::AudioChannel::Voice, engine::AudioChannel::Sound};
    std::vector<bool> Channels() const {
        std::vector<bool> on;
        for (const auto channel : kChannels)
            on.push_back(engine::Audio::Instance().Enabled(channel));
        return on;
    }
};

TEST_F(SetupTest, MusicSwitchAlsoSilencesVoices) {
    preferences->SetInt("MusicEnable", 0);
    SetupMgr::Instance();
    EXPECT_EQ(Channels(), (std::vector<bool>{false, false, true}));
}

TEST_F(SetupTest, SoundSwitchAlone) {
    preferences->SetInt("SoundEnable", 0);
    SetupMgr::Instance();
    EXPECT_EQ(Channels(), (std::vector<bool>{true, true, false}));
}

} // namespace
