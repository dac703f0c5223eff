#pragma once

#include "engine/audio/AudioDevice.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class AudioChannel { Sound, Music, Voice };

// Sound, music and voice channels over one device. Clips come by path from the clip source the
// program's start sets (the asset cache).
// A disabled channel plays nothing new and silences what it plays; music keeps its place so
// enabling it again brings it back.
class Audio {
public:
    static Audio& Instance();

    // A clip by path, null (with a logged error) when it cannot be had.
    using ClipSource = std::function<std::shared_ptr<const SoundClip>(std::string_view path)>;
    void SetClipSource(ClipSource source) { clipSource_ = std::move(source); }

    void Start(std::unique_ptr<AudioDevice> device);
    void Stop();
    AudioDevice* Device() const { return device_.get(); }

    void SetEnabled(AudioChannel channel, bool enabled);
    bool Enabled(AudioChannel channel) const { return state(channel).enabled; }
    // 0..1, kept as set by the player's settings.
    void SetVolume(AudioChannel channel, float volume);
    float Volume(AudioChannel channel) const { return state(channel).volume; }
    // A second factor the game moves on its own (music quieter during a dialog).
    void SetVolumeRate(AudioChannel channel, float rate);
    float VolumeRate(AudioChannel channel) const { return state(channel).rate; }

    // One-shot sound; false when nothing played (disabled, missing clip, no free slot).
    bool PlaySound(std::string_view path, bool loop = false, float volume = 1.0f);
    bool PlayVoice(std::string_view path, bool loop = false, float volume = 1.0f);
    bool PlayMusic(std::string_view path, bool loop = true, float volume = 1.0f);
    void StopMusic(float fadeSeconds = 0.0f);
    void StopVoice(float fadeSeconds = 0.0f);
    // The one-shot sounds only; music and voice play on.
    void StopSounds();
    void StopAll();
    // Path of the music playing, empty when none.
    const std::string& CurrentMusic() const { return music_; }

private:
    struct ChannelState {
        bool enabled = true;
        float volume = 1.0f;
        float rate = 1.0f;
    };
    ChannelState& state(AudioChannel channel) { return channels_[static_cast<size_t>(channel)]; }
    const ChannelState& state(AudioChannel channel) const { return channels_[static_cast<size_t>(channel)]; }
    float Effective(AudioChannel channel, float volume) const;
    void ApplyVolumes();
    bool PlayOn(AudioChannel channel, int slot, std::string_view path, bool loop, float volume);

    ClipSource clipSource_;
    std::unique_ptr<AudioDevice> device_;
    std::array<ChannelState, 3> channels_{};
    std::string music_;
    float musicVolume_ = 1.0f;
    float voiceVolume_ = 1.0f;
};

} // namespace engine
