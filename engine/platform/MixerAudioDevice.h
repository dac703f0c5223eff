#pragma once

#include "engine/audio/AudioDevice.h"

#include <SDL_mixer.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

// SDL_mixer playback: clips are decoded into chunks on first play and freed once their clip
// is gone and nothing plays them.
class MixerAudioDevice final : public AudioDevice {
public:
    static std::unique_ptr<MixerAudioDevice> Create();
    ~MixerAudioDevice() override;

    int Play(int slot, const std::shared_ptr<const SoundClip>& clip, bool loop, float volume) override;
    void SetVolume(int slot, float volume) override;
    void Stop(int slot, float fadeSeconds) override;
    void StopAll() override;
    int SlotCount() const override { return kSlots; }

private:
    static constexpr int kSlots = 24;
    MixerAudioDevice() = default;
    Mix_Chunk* ChunkOf(const std::shared_ptr<const SoundClip>& clip);
    void FreeUnused();

    struct Decoded {
        std::weak_ptr<const SoundClip> clip;
        Mix_Chunk* chunk;
    };
    std::unordered_map<std::uint64_t, Decoded> chunks_;
    std::vector<std::shared_ptr<const SoundClip>> playing_ =
        std::vector<std::shared_ptr<const SoundClip>>(kSlots);
};

} // namespace engine
