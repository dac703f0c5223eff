#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Mono samples in -1..1 at `rate` per second.
struct PcmSound {
    int rate = 0;
    std::vector<float> samples;
};

// 16-bit mono PCM WAV bytes: what the synthesiser writes and a capture of the mix is saved as.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int rate);
// Reads 16-bit PCM WAV, mono or stereo (mixed down to mono); fails for any other kind or a truncated
// file.
Result<PcmSound> DecodeWav(std::span<const std::uint8_t> bytes);

} // namespace engine
