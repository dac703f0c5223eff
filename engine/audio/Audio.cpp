/*
 * Routes sound, music and voice to one replaceable device. A play request turns its path into a
 * clip through the clip source, works out the loudness from the channel's state and starts the
 * clip on the channel's slot. Changes to a channel go through ApplyVolumes, which sends fresh
 * levels to what is already playing. Without a device, play requests give false and the stops do
 * nothing to playback.
 */
#include "engine/audio/Audio.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

int NullAudioDevice::Play(int slot, const std::shared_ptr<const SoundClip>&, bool, float) {
    ++plays_;
    // A request for any free slot is answered with 2, the first after music and voice.
    return slot < 0 ? 2 : slot;
}

Audio& Audio::Instance() {
    static Audio audio;
    return audio;
}

void Audio::Start(std::unique_ptr<AudioDevice> device) {
    // The old device is silenced before it is replaced; `clipSource_` and the channel settings
    // survive.
    Stop();
    device_ = std::move(device);
}

void Audio::Stop() {
    if (device_) {
        device_->StopAll();
    }
    device_.reset();
    music_.clear();
}

// A clip at 0.5 on a channel with volume 0.8 and rate 0.5 gives 0.2. The rate has no upper limit,
// so the product is clamped to 1.
float Audio::Effective(AudioChannel channel, float volume) const {
    const ChannelState& s = state(channel);
    return s.enabled ? std::clamp(volume * s.volume * s.rate, 0.0f, 1.0f) : 0.0f;
}

void Audio::ApplyVolumes() {
    if (!device_) {
        return;
    }
    device_->SetVolume(AudioDevice::kMusicSlot, Effective(AudioChannel::Music, musicVolume_));
    device_->SetVolume(AudioDevice::kVoiceSlot, Effective(AudioChannel::Voice, voiceVolume_));
    for (int slot = 2; slot < device_->SlotCount(); ++slot) {
        device_->SetVolume(slot, Effective(AudioChannel::Sound, 1.0f));
    }
}

void Audio::SetEnabled(AudioChannel channel, bool enabled) {
    state(channel).enabled = enabled;
    ApplyVolumes();
}

void Audio::SetVolume(AudioChannel channel, float volume) {
    state(channel).volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumes();
}

void Audio::SetVolumeRate(AudioChannel channel, float rate) {
    state(channel).rate = std::max(0.0f, rate);
    ApplyVolumes();
}

// False without a device, a clip source or a clip, or when the device reports no slot.
bool Audio::PlayOn(AudioChannel channel, int slot, std::string_view path, bool loop, float volume) {
    if (!device_) {
        return false;
    }
    if (!clipSource_) {
        log::Error("audio: {} not played: no clip source was set at start", path);
        return false;
    }
    auto clip = clipSource_(path);
    if (!clip) {
        return false;
    }
    return device_->Play(slot, clip, loop, Effective(channel, volume)) >= 0;
}

bool Audio::PlaySound(std::string_view path, bool loop, float volume) {
    if (!Enabled(AudioChannel::Sound)) {
        return false;
    }
    return PlayOn(AudioChannel::Sound, -1, path, loop, volume);
}

bool Audio::PlayVoice(std::string_view path, bool loop, float volume) {
    voiceVolume_ = volume;
    if (!Enabled(AudioChannel::Voice)) {
        return false;
    }
    return PlayOn(AudioChannel::Voice, AudioDevice::kVoiceSlot, path, loop, volume);
}

bool Audio::PlayMusic(std::string_view path, bool loop, float volume) {
    // Music plays even while disabled, silently, so enabling it again resumes it.
    music_ = std::string(path);
    musicVolume_ = volume;
    return PlayOn(AudioChannel::Music, AudioDevice::kMusicSlot, path, loop, volume);
}

// The path is forgotten at once, even if the device is still fading the music out.
void Audio::StopMusic(float fadeSeconds) {
    music_.clear();
    if (device_) {
        device_->Stop(AudioDevice::kMusicSlot, fadeSeconds);
    }
}

void Audio::StopVoice(float fadeSeconds) {
    if (device_) {
        device_->Stop(AudioDevice::kVoiceSlot, fadeSeconds);
    }
}

void Audio::StopSounds() {
    if (device_) {
        // Starts past the voice slot, which leaves music and voice alone.
        for (int slot = AudioDevice::kVoiceSlot + 1; slot < device_->SlotCount(); ++slot) {
            device_->Stop(slot, 0.0f);
        }
    }
}

void Audio::StopAll() {
    music_.clear();
    if (device_) {
        device_->StopAll();
    }
}

} // namespace engine
