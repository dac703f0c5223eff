#pragma once

#include <cstdint>

// The battle's one random generator: 32-bit xorshift with shifts 13, 17 and 5. Each draw reads the
// state before stepping it.
class XorShiftRandom {
public:
    // Used in place of a seed of 0, which would leave the state at 0 for ever.
    static constexpr std::uint32_t ZeroSeedReplacement = 0x6D2B79F5u;

    explicit XorShiftRandom(std::uint32_t seed = 1) { InitState(seed); }

    // The state becomes the seed stepped once, so the seed itself is never drawn.
    void InitState(std::uint32_t seed);
    std::uint32_t State() const { return state_; }

    std::uint32_t NextUInt() {
        const std::uint32_t x = state_;
        Step();
        return x;
    }
    // [0, 1) from the 23 high bits of one draw.
    float NextFloat();
    float NextFloat(float min, float max) { return min + (max - min) * NextFloat(); }
    // Index in [0, n) for n >= 0.
    int NextInt(int n) {
        return static_cast<int>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) * NextUInt()) >>
                                32);
    }
    // [min, max).
    int NextInt(int min, int max) {
        const auto range = static_cast<std::uint64_t>(static_cast<std::uint32_t>(max - min));
        return min + static_cast<int>((range * NextUInt()) >> 32);
    }
    // [0, 1) from two draws.
    double NextDouble();
    double NextDouble(double max) { return NextDouble() * max; }

private:
    void Step() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
    }

    std::uint32_t state_ = 0;
};
