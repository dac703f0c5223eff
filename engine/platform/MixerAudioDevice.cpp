/*
 * Plays clips through SDL_mixer channels, which serve as the slots. Play decodes a clip on first
 * use and keeps the chunk under the clip's id for reuse. playing_ holds a reference to the last
 * clip started on each slot, so its chunk is not swept while it sounds. Chunks of expired clips
 * are freed just before a new decode.
 */
#include "engine/platform/MixerAudioDevice.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Create() {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::Warning("audio: cannot open the device: {}", Mix_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kSlots);
    Mix_ReserveChannels(2); // music and voice never get taken by one-shots
    return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice());
}

MixerAudioDevice::~MixerAudioDevice() {
    // Playback stops first, then chunks are freed while the device is still open.
    Mix_HaltChannel(-1);
    for (auto& [id, decoded] : chunks_) {
        Mix_FreeChunk(decoded.chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
}

void MixerAudioDevice::FreeUnused() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

Mix_Chunk* MixerAudioDevice::ChunkOf(const std::shared_ptr<const SoundClip>& clip) {
    auto it = chunks_.find(clip->id);
    if (it != chunks_.end()) {
        return it->second.chunk;
    }
    FreeUnused();
    SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
    Mix_Chunk* chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (chunk == nullptr) {
        log::Error("audio: cannot decode {}: {}", clip->path, Mix_GetError());
        return nullptr;
    }
    chunks_[clip->id] = {clip, chunk};
    return chunk;
}

int MixerAudioDevice::Play(int slot, const std::shared_ptr<const SoundClip>& clip, bool loop, float volume) {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (chunk == nullptr) {
        return -1;
    }
    if (slot >= 0) {
        Mix_HaltChannel(slot);
    }
    // Slot -1 lets SDL_mixer pick a free unreserved channel; if none is free, the result is -1 and
    // nothing plays.
    const int used = Mix_PlayChannel(slot, chunk, loop ? -1 : 0);
    if (used < 0 || used >= kSlots) {
        return -1;
    }
    // Stopping leaves this reference in place, so the clip stays held until the slot plays
    // another.
    playing_[static_cast<size_t>(used)] = clip;
    SetVolume(used, volume);
    return used;
}

void MixerAudioDevice::SetVolume(int slot, float volume) {
    // 0.5 becomes 64 of SDL_mixer's 128; values outside 0 to 1 are clamped first.
    Mix_Volume(slot, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void MixerAudioDevice::Stop(int slot, float fadeSeconds) {
    // A fade returns at once and runs in the mixer: 0.25 s becomes 250 ms.
    if (fadeSeconds > 0.0f) {
        Mix_FadeOutChannel(slot, static_cast<int>(fadeSeconds * 1000.0f));
    } else {
        Mix_HaltChannel(slot);
    }
}

void MixerAudioDevice::StopAll() {
    Mix_HaltChannel(-1);
}

} // namespace engine
