#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Wav.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Mixes what it is asked to play in software, against a clock, so a run without a sound card can
// be listened to afterwards and checked: what each clip added to the mix, how loud the music was
// each second, and the mix itself as a WAV.
class CaptureAudioDevice final : public AudioDevice {
public:
    static constexpr int kRate = 22050;
    static constexpr int kSlots = 16;
    // Longer runs keep their levels but not their samples (a 30-minute soak would hold 80 MB).
    static constexpr int kKeptSeconds = 600;

    struct Heard {
        int plays = 0;
        // Loudest sample the clip put into the mix, 0..1; 0 when it played silently.
        float peak = 0.0f;
    };

    // `clock` gives seconds; the mix follows it and never runs backwards.
    explicit CaptureAudioDevice(std::function<double()> clock);

    int Play(int slot, const std::shared_ptr<const SoundClip>& clip, bool loop, float volume) override;
    void SetVolume(int slot, float volume) override;
    void Stop(int slot, float fadeSeconds) override;
    void StopAll() override;
    int SlotCount() const override { return kSlots; }

    // Brings the mix up to the clock; every other call does it first.
    void MixUntilNow();
    const std::map<std::string, Heard>& Clips() const { return clips_; }
    // Root mean square of the music slot for each whole or started second mixed.
    std::vector<float> MusicLevels() const;
    double SecondsMixed() const { return static_cast<double>(mixed_) / kRate; }
    // False, with a logged error, when the file cannot be written.
    bool WriteWav(const std::filesystem::path& file) const;
    // {"seconds", "music": [level per second], "clips": {path: {"plays", "peak"}}}
    nlohmann::json Summary() const;

private:
    struct Voice {
        std::shared_ptr<const PcmSound> sound;
        // Entry of `clips_` (map nodes stay put).
        Heard* heard = nullptr;
        double position = 0.0;
        bool loop = false;
        float volume = 0.0f;
        // Seconds of fade left and the fade's whole length; 0 when not fading.
        double fadeLeft = 0.0;
        double fadeLength = 0.0;
    };

    std::shared_ptr<const PcmSound> Decoded(const SoundClip& clip);
    void MixSample();

    std::function<double()> clock_;
    std::array<std::unique_ptr<Voice>, kSlots> voices_;
    std::map<std::string, std::shared_ptr<const PcmSound>> decoded_;
    std::map<std::string, Heard> clips_;
    std::vector<double> musicSquares_;
    std::vector<std::int16_t> kept_;
    std::int64_t mixed_ = 0;
};

} // namespace engine
