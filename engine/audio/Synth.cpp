/*
 * Turns a JSON recipe into WAV bytes and gives sound clips their ids. The recipe is checked and
 * its values clamped first, so rendering works within known bounds. Each sample then adds up the
 * layers' waves, averages them, and applies the envelope and the overall volume before it becomes
 * a 16-bit value. Each layer keeps its own phase between samples, while noise layers draw from one
 * shared generator.
 */
#include "engine/audio/SoundClip.h"

#include "engine/audio/Wav.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Atomic, so clips made on different threads still get different ids.
std::atomic<std::uint64_t> nextClipId{1};

constexpr double kMaxSeconds = 30.0;
constexpr int kMaxLayers = 16;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Layer {
    Wave wave = Wave::Sine;
    double frequency = 440.0;
    double frequencyEnd = 440.0;
    double volume = 1.0;
};

std::optional<Wave> ParseWave(const std::string& name) {
    if (name == "sine") {
        return Wave::Sine;
    }
    if (name == "square") {
        return Wave::Square;
    }
    if (name == "saw") {
        return Wave::Saw;
    }
    if (name == "triangle") {
        return Wave::Triangle;
    }
    if (name == "noise") {
        return Wave::Noise;
    }
    return std::nullopt;
}

// A value of the wrong type counts as missing and gives the fallback.
double Number(const nlohmann::json& json, const char* key, double fallback) {
    auto it = json.find(key);
    return it != json.end() && it->is_number() ? it->get<double>() : fallback;
}

} // namespace

SoundClip::SoundClip(std::string clipPath, std::vector<std::uint8_t> clipBytes)
    : id(nextClipId++), path(std::move(clipPath)), bytes(std::move(clipBytes)) {}

std::optional<std::vector<std::uint8_t>> SynthesizeWav(const nlohmann::json& recipe,
                                                       const std::string& path) {
    if (!recipe.is_object()) {
        log::Error("sound {}: a recipe must be an object", path);
        return std::nullopt;
    }
    const double rate = Number(recipe, "sampleRate", 22050);
    const double duration = Number(recipe, "duration", 0.2);
    const double volume = std::clamp(Number(recipe, "volume", 0.5), 0.0, 1.0);
    // Stated as what must hold and then negated, so a NaN, which fails every comparison, is
    // refused too.
    if (!(rate >= 8000 && rate <= 48000) || !(duration > 0 && duration <= kMaxSeconds)) {
        log::Error("sound {}: sampleRate must be 8000..48000 and duration 0..30 s", path);
        return std::nullopt;
    }
    std::vector<Layer> layers;
    if (auto it = recipe.find("layers"); it != recipe.end() && it->is_array()) {
        if (it->size() > static_cast<size_t>(kMaxLayers)) {
            log::Error("sound {}: more than {} layers", path, kMaxLayers);
            return std::nullopt;
        }
        for (const auto& entry : *it) {
            if (!entry.is_object()) {
                log::Error("sound {}: a layer must be an object", path);
                return std::nullopt;
            }
            Layer layer;
            const std::string wave = entry.value("wave", std::string("sine"));
            auto parsed = ParseWave(wave);
            if (!parsed) {
                log::Error("sound {}: unknown wave {}", path, wave);
                return std::nullopt;
            }
            layer.wave = *parsed;
            layer.frequency = std::clamp(Number(entry, "frequency", 440), 1.0, 20000.0);
            // Without an end frequency the layer holds its starting pitch.
            layer.frequencyEnd = std::clamp(Number(entry, "frequencyEnd", layer.frequency), 1.0, 20000.0);
            layer.volume = std::clamp(Number(entry, "volume", 1.0), 0.0, 1.0);
            layers.push_back(layer);
        }
    }
    // A recipe without layers plays one 440 Hz sine at full layer volume.
    if (layers.empty()) {
        layers.push_back({});
    }
    const nlohmann::json envelope = recipe.value("envelope", nlohmann::json::object());
    const double attack = std::max(0.0, Number(envelope, "attack", 0.01));
    const double decay = std::max(0.0, Number(envelope, "decay", 0.05));
    const double sustain = std::clamp(Number(envelope, "sustain", 0.7), 0.0, 1.0);
    const double release = std::max(0.0, Number(envelope, "release", 0.05));

    // 22050 Hz for 0.2 s gives 4410 samples; the limits above keep it to 1,440,000 at most.
    const auto count = static_cast<std::uint32_t>(rate * duration);
    std::vector<std::int16_t> samples;
    samples.reserve(count);
    std::vector<double> phases(layers.size(), 0.0);
    std::uint32_t noise = 0x9E3779B9u; // fixed seed: the same recipe always sounds the same
    for (std::uint32_t i = 0; i < count; ++i) {
        const double t = i / rate;
        // Attack climbs from 0 to 1, decay falls to the sustain level. With the defaults, t =
        // 0.035 is halfway through the decay: 1 - 0.3 * 0.5 = 0.85. A zero attack or decay never
        // enters its branch, so nothing divides by zero.
        double level = sustain;
        if (t < attack) {
            level = t / attack;
        } else if (t < attack + decay) {
            level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
        }
        // Release scales whatever level was reached. With the defaults, t = 0.175 is halfway
        // through it, so 0.7 becomes 0.35.
        if (t > duration - release && release > 0) {
            level *= std::max(0.0, (duration - t) / release);
        }
        double sample = 0.0;
        for (size_t l = 0; l < layers.size(); ++l) {
            const Layer& layer = layers[l];
            const double f = layer.frequency + (layer.frequencyEnd - layer.frequency) * (t / duration);
            // Phase is accumulated, not computed from `t`, so a gliding frequency bends the wave
            // without jumps. It stays within 0..1, one full cycle.
            phases[l] = std::fmod(phases[l] + f / rate, 1.0);
            const double p = phases[l];
            double v = 0.0;
            switch (layer.wave) {
            case Wave::Sine:
                v = std::sin(2.0 * std::numbers::pi * p);
                break;
            case Wave::Square:
                v = p < 0.5 ? 1.0 : -1.0;
                break;
            case Wave::Saw:
                v = 2.0 * p - 1.0;
                break;
            case Wave::Triangle:
                // Runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then back down.
                v = 1.0 - 4.0 * std::abs(p - 0.5);
                break;
            case Wave::Noise:
                // Xorshift step: a nonzero state never becomes zero, so the seed must not be zero
                // or the noise would stick at one value. The layer's frequency plays no part here.
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                // Maps the 32-bit range onto -1..1; the largest value, 4294967295, gives exactly
                // 1.
                v = static_cast<double>(noise) / 2147483647.5 - 1.0;
                break;
            }
            sample += v * layer.volume;
        }
        // Dividing by the layer count keeps the sum within -1..1: two full layers peaking together
        // make 2 / 2 = 1, and sustain 0.7 with volume 0.5 brings that to 0.35.
        sample = std::clamp(sample / static_cast<double>(layers.size()) * level * volume, -1.0, 1.0);
        samples.push_back(static_cast<std::int16_t>(sample * 32767.0));
    }
    return EncodeWav(samples, static_cast<int>(rate));
}

} // namespace engine
