/*
 * Seeds the generator and makes fractions by placing random bits under the exponent of 1.0, which
 * gives a value in [1, 2), then subtracting 1.
 */
#include "shell/math/XorShiftRandom.h"

#include "engine/core/Log.h"

#include <bit>

void XorShiftRandom::InitState(std::uint32_t seed) {
    if (seed == 0) {
        engine::log::Warning("random seed 0 would give only zeros; using {:#x}", ZeroSeedReplacement);
        seed = ZeroSeedReplacement;
    }
    state_ = seed;
    Step();
}

float XorShiftRandom::NextFloat() {
    return std::bit_cast<float>(0x3F800000u | (NextUInt() >> 9)) - 1.0f;
}

double XorShiftRandom::NextDouble() {
    const std::uint64_t high = NextUInt();
    // A separate statement fixes which draw is high and which is low.
    const std::uint64_t low = NextUInt();
    return std::bit_cast<double>(0x3FF0000000000000ull | ((high << 20) ^ low)) - 1.0;
}
