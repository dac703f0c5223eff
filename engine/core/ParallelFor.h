#pragma once

#include <functional>

namespace engine {

// Runs body(begin, end) over [0, count) in chunks of `chunk` items on worker threads and returns once
// every chunk is done. Each chunk covers [k * chunk, min((k + 1) * chunk, count)).
void ParallelFor(int count, int chunk, const std::function<void(int begin, int end)>& body);

// Serial mode runs the same chunks one after another on the calling thread, in order; tests use it
// to compare against the threaded run.
void SetParallelSerial(bool serial);
bool ParallelSerial();

} // namespace engine
