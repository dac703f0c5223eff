#pragma once

#include "engine/audio/SoundClip.h"

#include <memory>

namespace engine {

// One playback backend. Voices are the device's mixing slots; slot 0 is music, slot 1 voice,
// the rest one-shot sounds.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    static constexpr int kMusicSlot = 0;
    static constexpr int kVoiceSlot = 1;

    // Plays on `slot`, or on any free sound slot for -1; gives the slot used, -1 when none.
    virtual int Play(int slot, const std::shared_ptr<const SoundClip>& clip, bool loop, float volume) = 0;
    virtual void SetVolume(int slot, float volume) = 0;
    virtual void Stop(int slot, float fadeSeconds) = 0;
    virtual void StopAll() = 0;
    virtual int SlotCount() const = 0;
};

// Plays nothing; remembers the last clip per slot so headless runs and tests can look.
class NullAudioDevice final : public AudioDevice {
public:
    int Play(int slot, const std::shared_ptr<const SoundClip>& clip, bool loop, float volume) override;
    void SetVolume(int, float) override {}
    void Stop(int, float) override {}
    void StopAll() override {}
    int SlotCount() const override { return 16; }
    int PlayCount() const { return plays_; }

private:
    int plays_ = 0;
};

} // namespace engine
