#pragma once

#include "engine/core/ParallelFor.h"
#include "engine/ecs/Filter.h"

#include <span>
#include <vector>

namespace engine::ecs {

inline constexpr int JobChunk = 1024;

// Runs job(entities) over the filter's entities in chunks on worker threads and returns when every
// chunk is done. The job reads and writes component slots through Pool::View() and must touch
// only its own entities' slots; the filter stays locked meanwhile.
template <typename Job> void RunJob(Filter& filter, Job&& job, int chunk = JobChunk) {
    Filter::Walk walk = filter.Entities();
    const int* entities = filter.Dense();
    int count = filter.Count();
    // Inside another walk, entities that already left are dropped here, before the workers start.
    std::vector<int> current;
    if (filter.AnyLeft()) {
        for (int entity : walk) {
            current.push_back(entity);
        }
        entities = current.data();
        count = static_cast<int>(current.size());
    }
    ParallelFor(count, chunk, [&](int begin, int end) {
        job(std::span<const int>(entities + begin, static_cast<size_t>(end - begin)));
    });
}

} // namespace engine::ecs
