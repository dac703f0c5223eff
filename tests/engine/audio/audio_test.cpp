/*
 * Checks the audio singleton against a recording device. The fixture hands a recorder to Start,
 * and the tests then call the singleton and read back which clip, volume and fade reached each
 * slot. The singleton outlives a test, so SetUp turns the channels on again at volume and rate 1,
 * and TearDown stops it. The last test does without the recorder and plays the demo clips through
 * a started platform.
 */
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/EngineSetup.h"
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using engine::Audio;
using engine::AudioChannel;
using engine::AudioDevice;

// Remembers what the channels asked of the device.
struct Recorder final : AudioDevice {
    std::map<int, float> volume;
    std::map<int, std::string> playing;
    std::map<int, float> fades;
    int Play(int slot, const std::shared_ptr<const engine::SoundClip>& clip, bool, float v) override {
        // A negative slot leaves the choice to the device. This one always answers 2, so a second
        // one-shot overwrites the first in the maps.
        const int used = slot < 0 ? 2 : slot;
        playing[used] = clip->path;
        volume[used] = v;
        return used;
    }
    void SetVolume(int slot, float v) override { volume[slot] = v; }
    void Stop(int slot, float fade) override {
        // Only the clip is forgotten; the fade stays in its map so that a test can read it after
        // the stop.
        playing.erase(slot);
        fades[slot] = fade;
    }
    void StopAll() override { playing.clear(); }
    int SlotCount() const override { return 4; }
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        auto device = std::make_unique<Recorder>();
        // Taken before the move, because afterwards the unique_ptr here is empty. It may be used
        // only while the singleton keeps the device.
        recorder_ = device.get();
        Audio::Instance().Start(std::move(device));
        for (AudioChannel channel : {AudioChannel::Sound, AudioChannel::Music, AudioChannel::Voice}) {
            Audio::Instance().SetEnabled(channel, true);
            Audio::Instance().SetVolume(channel, 1.0f);
            Audio::Instance().SetVolumeRate(channel, 1.0f);
        }
    }
    void TearDown() override { Audio::Instance().Stop(); }
    Recorder* recorder_ = nullptr;
};

TEST_F(AudioTest, ChannelsScaleByVolumeAndRateAndSilenceWhenDisabled) {
    Audio& audio = Audio::Instance();
    ASSERT_TRUE(audio.PlayMusic("Sound/Common/demo_music.ogg"));
    EXPECT_EQ(audio.CurrentMusic(), "Sound/Common/demo_music.ogg");
    audio.SetVolume(AudioChannel::Music, 0.8f);
    audio.SetVolumeRate(AudioChannel::Music, 0.5f);
    // The slot gets volume times rate: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(recorder_->volume[AudioDevice::kMusicSlot], 0.4f);

    audio.SetEnabled(AudioChannel::Music, false);
    // Disabling music sends volume 0 to the slot instead of stopping it. Volume and rate are kept,
    // so enabling it again brings back 0.4 without a new play.
    EXPECT_FLOAT_EQ(recorder_->volume[AudioDevice::kMusicSlot], 0.0f);
    EXPECT_EQ(recorder_->playing[AudioDevice::kMusicSlot], "Sound/Common/demo_music.ogg") << "kept, silent";
    audio.SetEnabled(AudioChannel::Music, true);
    EXPECT_FLOAT_EQ(recorder_->volume[AudioDevice::kMusicSlot], 0.4f);

    audio.SetEnabled(AudioChannel::Sound, false);
    // A disabled sound channel refuses the play outright, unlike music, which runs on silently.
    EXPECT_FALSE(audio.PlaySound("Sound/Common/demo_pickup.ogg"));
    audio.SetEnabled(AudioChannel::Sound, true);
    EXPECT_TRUE(audio.PlaySound("Sound/Common/demo_pickup.ogg"));
    EXPECT_FALSE(audio.PlaySound("Sound/Common/missing.ogg"));
}

TEST_F(AudioTest, MusicStopsWithItsFadeAndStopAllEndsEverything) {
    Audio& audio = Audio::Instance();
    audio.PlayMusic("Sound/Common/demo_music.ogg");
    audio.StopMusic(0.5f);
    EXPECT_TRUE(audio.CurrentMusic().empty());
    EXPECT_FLOAT_EQ(recorder_->fades[AudioDevice::kMusicSlot], 0.5f);
    audio.PlayVoice("Sound/Common/demo_pickup.ogg");
    audio.PlayMusic("Sound/Common/demo_music.ogg");
    audio.StopAll();
    // Voice and music were both playing, so the map is empty only if the stop reached the whole
    // device. The singleton must forget its current music as well.
    EXPECT_TRUE(recorder_->playing.empty());
    EXPECT_TRUE(audio.CurrentMusic().empty());
}

TEST_F(AudioTest, ClipsComeFromTheSourceTheStartSetsAndWithoutOneNothingPlays) {
    Audio& audio = Audio::Instance();
    std::vector<std::string> asked;
    // The clip can have no bytes, since the recorder reads only its path.
    audio.SetClipSource([&asked](std::string_view path) {
        asked.emplace_back(path);
        return std::make_shared<const engine::SoundClip>(std::string(path), std::vector<std::uint8_t>{});
    });
    EXPECT_TRUE(audio.PlayVoice("Any/voice"));
    EXPECT_EQ(asked, std::vector<std::string>{"Any/voice"});
    EXPECT_EQ(recorder_->playing[AudioDevice::kVoiceSlot], "Any/voice");

    // An empty function takes the source away. The play must then return false and log the reason,
    // not call the empty function, which would throw.
    audio.SetClipSource({});
    engine::log::Capture capture;
    EXPECT_FALSE(audio.PlaySound("Sound/Common/demo_pickup.ogg"));
    EXPECT_TRUE(capture.Contains("no clip source"));
    // The singleton would carry the empty source into later tests, so the engine's setup runs
    // again here.
    engine::SetUpEngineLayers();
}

// The real mixer, on SDL's dummy drivers: synthesised clips must decode and play.
TEST(MixerAudio, PlaysSynthesisedClipsOnTheDeviceOfTheWindowBackend) {
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    if (!engine::StartPlatform({engine::Backend::Window, 64, 64, "audio"})) {
        GTEST_SKIP() << "no video driver for a window";
    }
    Audio& audio = Audio::Instance();
    EXPECT_TRUE(audio.PlayMusic("Sound/Common/demo_music.ogg"));
    EXPECT_TRUE(audio.PlaySound("Sound/Common/demo_pickup.ogg"));
    audio.StopMusic(0.2f);
    audio.StopAll();
    engine::StopPlatform();
}

} // namespace
