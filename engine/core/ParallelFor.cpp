#include "engine/core/ParallelFor.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace engine {
namespace {

std::atomic<bool> g_serial{false};

} // namespace

void ParallelFor(int count, int chunk, const std::function<void(int begin, int end)>& body) {
    if (count <= 0) {
        return;
    }
    if (chunk <= 0) {
        chunk = count;
    }
    const int chunks = (count - 1) / chunk + 1;
    auto runChunk = [&](int k) {
        const int begin = k * chunk;
        const int end = count - begin > chunk ? begin + chunk : count;
        body(begin, end);
    };
    if (g_serial.load() || chunks == 1) {
        for (int k = 0; k < chunks; ++k) {
            runChunk(k);
        }
        return;
    }
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer cannot see the hand-offs inside the uninstrumented TBB library, so under it
    // the chunks run on plain threads, whose start and join it does see: races between job bodies show.
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < std::min(chunks, 4); ++t) {
        workers.emplace_back([&] {
            for (int k = next++; k < chunks; k = next++) {
                runChunk(k);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
#else
    // One task per chunk, so the split never depends on how many workers there are.
    tbb::parallel_for(
        tbb::blocked_range<int>(0, chunks, 1),
        [&](const tbb::blocked_range<int>& range) {
            for (int k = range.begin(); k != range.end(); ++k) {
                runChunk(k);
            }
        },
        tbb::simple_partitioner());
#endif
}

void SetParallelSerial(bool serial) {
    g_serial = serial;
}

bool ParallelSerial() {
    return g_serial.load();
}

} // namespace engine
