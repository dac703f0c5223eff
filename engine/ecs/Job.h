#pragma once

#include "engine/core/ParallelFor.h"
#include "engine/ecs/Filter.h"

#include <bit>
#include <cstdint>
#include <span>

namespace engine::ecs {

// Work per worker chunk; RunJob hands out the members among this many consecutive ids (16 member
// words).
inline constexpr int JobChunk = 1024;

// Runs job(entities) over the filter's members on worker threads and returns when every chunk is
// done. A chunk holds the members among JobChunk consecutive ids, ascending, so it reads its slots
// in memory order whatever the id layout. The job reads and writes component slots through
// Pool::View() and must touch only its own entities' slots; the filter stays locked meanwhile.
// Inside another walk, members that already left are not handed out.
template <typename Job> void RunJob(Filter& filter, Job&& job) {
    Filter::Walk walk = filter.Entities();
    const std::uint64_t* bits = filter.MemberBits();
    ParallelFor(filter.MemberWords(), JobChunk / 64, [&](int begin, int end) {
        int members[JobChunk];
        int count = 0;
        for (int w = begin; w < end; ++w) {
            if (bits[w] == ~0ull) {
                for (int k = 0; k < 64; ++k) {
                    members[count + k] = w * 64 + k;
                }
                count += 64;
                continue;
            }
            for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
                members[count++] = w * 64 + std::countr_zero(word);
            }
        }
        if (count > 0) {
            job(std::span<const int>(members, static_cast<size_t>(count)));
        }
    });
}

} // namespace engine::ecs
