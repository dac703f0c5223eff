#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// An encoded sound (WAV or OGG bytes) as loaded from the assets; the audio device decodes it.
struct SoundClip {
    SoundClip(std::string clipPath, std::vector<std::uint8_t> clipBytes);
    std::uint64_t id;
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// Renders a recipe to 16-bit mono WAV bytes. A recipe is
// {"sampleRate", "duration", "volume", "layers": [{"wave": "sine|square|saw|triangle|noise",
//  "frequency", "frequencyEnd", "volume"}], "envelope": {"attack", "decay", "sustain", "release"}}.
// Nothing, with a logged error naming `path`, when the recipe is out of bounds.
std::optional<std::vector<std::uint8_t>> SynthesizeWav(const nlohmann::json& recipe, const std::string& path);

} // namespace engine
