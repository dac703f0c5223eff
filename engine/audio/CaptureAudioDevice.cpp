/*
 * Mixes voices in software, one sample at a time, up to the time the clock gives. Calls that
 * change a voice bring the mix up to date first, so the change is heard from that moment and not
 * earlier. Each mixed sample feeds the clip peaks, the music energy per second and, up to a limit,
 * the kept samples; the reports read those totals.
 */
#include "engine/audio/CaptureAudioDevice.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {

CaptureAudioDevice::CaptureAudioDevice(std::function<double()> clock) : clock_(std::move(clock)) {}

// Only successes are kept, so a clip that cannot be decoded is tried and logged again at each
// play.
std::shared_ptr<const PcmSound> CaptureAudioDevice::Decoded(const SoundClip& clip) {
    // By path: a clip dropped from the asset cache and loaded again is the same sound.
    auto it = decoded_.find(clip.path);
    if (it != decoded_.end()) {
        return it->second;
    }
    Result<PcmSound> sound = DecodeWav(clip.bytes);
    if (!sound || sound->samples.empty()) {
        log::Error("audio capture: cannot decode {}", clip.path);
        return nullptr;
    }
    auto shared = std::make_shared<const PcmSound>(std::move(sound).Value());
    decoded_.emplace(clip.path, shared);
    return shared;
}

int CaptureAudioDevice::Play(int slot, const std::shared_ptr<const SoundClip>& clip, bool loop,
                             float volume) {
    MixUntilNow();
    if (slot >= kSlots || !clip) {
        return -1;
    }
    if (slot < 0) {
        // Looks past music and voice for an empty slot; the loop ends once `slot` is no longer
        // negative.
        for (int s = kVoiceSlot + 1; s < kSlots && slot < 0; ++s) {
            if (!voices_[s]) {
                slot = s;
            }
        }
        if (slot < 0) {
            return -1;
        }
    }
    // Decoding comes before the slot is touched, so on failure whatever played there goes on.
    auto sound = Decoded(*clip);
    if (!sound) {
        return -1;
    }
    auto voice = std::make_unique<Voice>();
    voice->sound = std::move(sound);
    voice->heard = &clips_[clip->path];
    voice->loop = loop;
    voice->volume = std::clamp(volume, 0.0f, 1.0f);
    ++voice->heard->plays;
    voices_[slot] = std::move(voice);
    return slot;
}

void CaptureAudioDevice::SetVolume(int slot, float volume) {
    MixUntilNow();
    if (slot >= 0 && slot < kSlots && voices_[slot]) {
        voices_[slot]->volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void CaptureAudioDevice::Stop(int slot, float fadeSeconds) {
    MixUntilNow();
    if (slot < 0 || slot >= kSlots || !voices_[slot]) {
        return;
    }
    if (fadeSeconds > 0.0f) {
        voices_[slot]->fadeLeft = voices_[slot]->fadeLength = fadeSeconds;
    } else {
        voices_[slot].reset();
    }
}

void CaptureAudioDevice::StopAll() {
    MixUntilNow();
    for (auto& voice : voices_) {
        voice.reset();
    }
}

void CaptureAudioDevice::MixUntilNow() {
    const double now = clock_ ? clock_() : 0.0;
    // A NaN or infinite time has no integer value to convert to.
    if (!std::isfinite(now)) {
        return;
    }
    // At 0.5 s the target is 11025; with 11000 mixed, 25 more follow. A clock that went back mixes
    // nothing.
    const auto target = static_cast<std::int64_t>(now * kRate);
    while (mixed_ < target) {
        MixSample();
    }
}

void CaptureAudioDevice::MixSample() {
    constexpr double kDt = 1.0 / kRate;
    float mix = 0.0f;
    for (int slot = 0; slot < kSlots; ++slot) {
        auto& voice = voices_[slot];
        if (!voice) {
            continue;
        }
        const PcmSound& sound = *voice->sound;
        auto index = static_cast<size_t>(voice->position);
        // A voice past its end is noticed on the next sample: a one-shot frees its slot, a loop
        // wraps.
        if (index >= sound.samples.size()) {
            if (!voice->loop) {
                voice.reset();
                continue;
            }
            // Wrapping keeps the overshoot, so the loop stays in time: position 102 in a sound of
            // 101 samples becomes 1.
            voice->position = std::fmod(voice->position, static_cast<double>(sound.samples.size()));
            index = static_cast<size_t>(voice->position);
        }
        float gain = voice->volume;
        // Linear fade: 0.5 s left of a 2 s fade plays at a quarter of the volume.
        if (voice->fadeLength > 0.0) {
            gain *= static_cast<float>(voice->fadeLeft / voice->fadeLength);
        }
        const float sample = sound.samples[index] * gain;
        mix += sample;
        // Measured per clip, after volume and fade but before the sum is clamped.
        voice->heard->peak = std::max(voice->heard->peak, std::abs(sample));
        if (slot == kMusicSlot) {
            const auto second = static_cast<size_t>(mixed_ / kRate);
            if (musicSquares_.size() <= second) {
                musicSquares_.resize(second + 1, 0.0);
            }
            musicSquares_[second] += static_cast<double>(sample) * sample;
        }
        // The step converts sample rates: a 44100 Hz sound moves 2 samples per mixed one, an 11025
        // Hz sound 0.5, so each of its samples is used twice.
        voice->position += static_cast<double>(sound.rate) / kRate;
        // Fade time runs down only for a fading voice, and the slot is freed when it reaches zero.
        if (voice->fadeLength > 0.0 && (voice->fadeLeft -= kDt) <= 0.0) {
            voice.reset();
        }
    }
    if (mixed_ < static_cast<std::int64_t>(kKeptSeconds) * kRate) {
        kept_.push_back(static_cast<std::int16_t>(std::clamp(mix, -1.0f, 1.0f) * 32767.0f));
    }
    ++mixed_;
}

std::vector<float> CaptureAudioDevice::MusicLevels() const {
    // Rounds up so a started second counts: 33075 samples give 2 levels.
    std::vector<float> levels(static_cast<size_t>((mixed_ + kRate - 1) / kRate), 0.0f);
    for (size_t second = 0; second < musicSquares_.size() && second < levels.size(); ++second) {
        // Music at a constant 0.5 for half of a second gives sqrt(0.125), about 0.35, since the
        // silent half counts as zeros.
        levels[second] = static_cast<float>(std::sqrt(musicSquares_[second] / kRate));
    }
    return levels;
}

bool CaptureAudioDevice::WriteWav(const std::filesystem::path& file) const {
    const std::vector<std::uint8_t> wav = EncodeWav(kept_, kRate);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    // One check covers both steps, as writing to a stream that failed to open leaves it failed.
    if (!out) {
        log::Error("audio capture: cannot write {}", file.string());
        return false;
    }
    return true;
}

// Does not advance the mix, so it reports up to the last MixUntilNow.
nlohmann::json CaptureAudioDevice::Summary() const {
    nlohmann::json clips = nlohmann::json::object();
    for (const auto& [path, heard] : clips_) {
        clips[path] = {{"plays", heard.plays}, {"peak", heard.peak}};
    }
    return {{"seconds", SecondsMixed()}, {"music", MusicLevels()}, {"clips", std::move(clips)}};
}

} // namespace engine
