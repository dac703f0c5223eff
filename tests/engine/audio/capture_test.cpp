/*
 * Checks WAV encoding and decoding, and a capture device whose mix follows a clock supplied by the
 * test. The tests start synthesised tones or asset clips, move the time forward and read what was
 * heard: plays and peak per clip, one music level per second, or the written file. Time passes
 * only when a test assigns it, so a volume change or stop counts from the value set just before
 * the call. MixUntilNow has to come after the last change of time and before the results are read.
 */
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/CaptureAudioDevice.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/Wav.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using engine::AudioDevice;
using engine::CaptureAudioDevice;

// Builds a square wave that holds its full level from first to last sample, as the envelope has
// sustain 1 and no attack, decay or release. A clip's peak is therefore about the volume it is
// played at.
std::shared_ptr<const engine::SoundClip> Tone(const std::string& path, double seconds) {
    const nlohmann::json recipe = {
        {"sampleRate", 22050},
        {"duration", seconds},
        {"volume", 1.0},
        {"layers", {{{"wave", "square"}, {"frequency", 220}}}},
        {"envelope", {{"attack", 0.0}, {"decay", 0.0}, {"sustain", 1.0}, {"release", 0.0}}}};
    auto wav = engine::SynthesizeWav(recipe, path);
    return std::make_shared<const engine::SoundClip>(path, std::move(*wav));
}

class CaptureTest : public ::testing::Test {
protected:
    double now = 0.0;
    // The clock reads the member through the captured pointer, so assigning it is enough to move
    // time. It is declared before the device and so already holds 0 when the device is built.
    CaptureAudioDevice device{[this] { return now; }};
};

TEST(WavTest, EncodedSamplesDecodeBackAndOtherKindsAreRefused) {
    const std::vector<std::int16_t> samples{0, 16384, -16384, 32767};
    const std::vector<std::uint8_t> wav = engine::EncodeWav(samples, 8000);
    auto sound = engine::DecodeWav(wav);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->rate, 8000);
    ASSERT_EQ(sound->samples.size(), 4u);
    // Samples are scaled by 32768, so 16384 becomes 0.5 and -16384 becomes -0.5.
    EXPECT_FLOAT_EQ(sound->samples[1], 0.5f);
    EXPECT_FLOAT_EQ(sound->samples[2], -0.5f);

    std::vector<std::uint8_t> floatFormat = wav;
    // The format tag starts at byte 20, after 12 bytes of RIFF header and 8 bytes for the id and
    // size of the format chunk.
    floatFormat[20] = 3; // IEEE float, not 16-bit PCM
    // Cutting three bytes leaves a data chunk that claims 8 bytes for its four samples but has
    // only 5. The last case ends before the WAVE tag.
    const struct {
        std::vector<std::uint8_t> bytes;
        std::string errorPart;
    } refused[] = {
        {{wav.begin(), wav.end() - 3}, "runs past the end"},
        {floatFormat, "not 16-bit PCM"},
        {{'R', 'I', 'F', 'F'}, "not a RIFF WAVE file"},
    };
    for (const auto& bad : refused) {
        const engine::Result<engine::PcmSound> decoded = engine::DecodeWav(bad.bytes);
        ASSERT_FALSE(decoded) << bad.errorPart;
        EXPECT_NE(decoded.Message().find(bad.errorPart), std::string::npos) << decoded.Message();
    }
}

TEST_F(CaptureTest, AOneShotIsHeardUntilItEndsAndALoopPlaysOn) {
    ASSERT_EQ(device.Play(-1, Tone("hit", 0.5), false, 0.5f), 2);
    ASSERT_EQ(device.Play(AudioDevice::kMusicSlot, Tone("music", 0.25), true, 1.0f), AudioDevice::kMusicSlot);
    // Three seconds are twelve rounds of the 0.25 second loop, and they give three levels, one per
    // second.
    now = 3.0;
    device.MixUntilNow();
    EXPECT_EQ(device.Clips().at("hit").plays, 1);
    EXPECT_NEAR(device.Clips().at("hit").peak, 0.5f, 0.01f);
    const std::vector<float> music = device.MusicLevels();
    ASSERT_EQ(music.size(), 3u);
    for (float level : music) {
        EXPECT_GT(level, 0.9f); // the loop fills every second, not only its first quarter
    }
    // The one-shot is over: its slot is free again.
    EXPECT_EQ(device.Play(-1, Tone("pickup", 0.1), false, 1.0f), 2);
}

TEST_F(CaptureTest, SilencedAndFadedVoicesAddNothing) {
    device.Play(AudioDevice::kMusicSlot, Tone("music", 1.0), true, 1.0f);
    now = 1.0;
    // The time before a change must be mixed at the old volume. Here the music is loud from 0 to
    // 1, silent from 1 to 2, fades from 2 to 2.5 and is gone after that.
    device.SetVolume(AudioDevice::kMusicSlot, 0.0f);
    now = 2.0;
    device.SetVolume(AudioDevice::kMusicSlot, 1.0f);
    device.Stop(AudioDevice::kMusicSlot, 0.5f);
    now = 4.0;
    device.MixUntilNow();
    const std::vector<float> music = device.MusicLevels();
    ASSERT_EQ(music.size(), 4u);
    EXPECT_GT(music[0], 0.9f);
    EXPECT_EQ(music[1], 0.0f);
    EXPECT_GT(music[2], 0.1f);
    // The level is not a peak: the fade starts at full volume, so a peak would read close to 1.
    EXPECT_LT(music[2], 0.5f); // half a second fading out, then nothing
    EXPECT_EQ(music[3], 0.0f);
}

TEST_F(CaptureTest, TheChannelSwitchesSilenceTheMusicAndTheSounds) {
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    engine::Audio& audio = engine::Audio::Instance();
    auto owned = std::make_unique<CaptureAudioDevice>([this] { return now; });
    // Taken before the device moves into the singleton, and used only up to the Stop at the end.
    CaptureAudioDevice& capture = *owned;
    audio.Start(std::move(owned));
    ASSERT_TRUE(audio.PlayMusic("Sound/Lobby/ZW_bgm_lobby.ogg"));
    ASSERT_TRUE(audio.PlaySound("Sound/Common/ZW_button.ogg"));
    now = 1.0;
    audio.SetEnabled(engine::AudioChannel::Music, false);
    audio.SetEnabled(engine::AudioChannel::Sound, false);
    EXPECT_FALSE(audio.PlaySound("Sound/Common/ZW_button.ogg"));
    now = 2.0;
    capture.MixUntilNow();
    const std::vector<float> music = capture.MusicLevels();
    ASSERT_EQ(music.size(), 2u);
    EXPECT_GT(music[0], 0.01f);
    EXPECT_EQ(music[1], 0.0f);
    // The play refused while the channel was off must not be counted.
    EXPECT_EQ(capture.Clips().at("Sound/Common/ZW_button.ogg").plays, 1);
    EXPECT_GT(capture.Clips().at("Sound/Common/ZW_button.ogg").peak, 0.01f);
    // The switches live in the singleton, so they are turned on again for the tests that follow.
    audio.SetEnabled(engine::AudioChannel::Music, true);
    audio.SetEnabled(engine::AudioChannel::Sound, true);
    // The device's clock reads a member of this fixture, so the singleton is stopped before the
    // fixture goes away.
    audio.Stop();
}

TEST_F(CaptureTest, TheMixIsWrittenAsAWavAndTheSummaryNamesWhatWasHeard) {
    device.Play(-1, Tone("hit", 0.2), false, 1.0f);
    now = 1.5;
    device.MixUntilNow();
    const TempFolder folder("quvarde-capture");
    const auto file = folder / "mix.wav";
    ASSERT_TRUE(device.WriteWav(file));
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    auto sound = engine::DecodeWav(bytes);
    ASSERT_TRUE(sound);
    // The file covers the whole 1.5 seconds, with the silence after the 0.2 second tone included.
    EXPECT_EQ(sound->samples.size(), static_cast<size_t>(1.5 * CaptureAudioDevice::kRate));
    const nlohmann::json summary = device.Summary();
    EXPECT_DOUBLE_EQ(summary["seconds"].get<double>(), 1.5);
    EXPECT_EQ(summary["clips"]["hit"]["plays"], 1);
    EXPECT_FALSE(device.WriteWav(std::filesystem::path("/nonexistent-folder") / "x.wav"));
}

} // namespace
