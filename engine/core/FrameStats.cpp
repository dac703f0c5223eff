/*
 * Counts frame times in fixed-width buckets under each name and reads percentiles back from the
 * counts. Each Add feeds two histograms: a window that is logged and cleared once the interval has
 * passed, and a total that is never cleared. The interval is checked only when a frame is added,
 * so no window is logged while none arrive.
 */
#include "engine/core/FrameStats.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

void LogFigures(std::string_view name, std::string_view span, const FrameStats::Figures& f) {
    log::Info("frame times, {}, {}: p50 {:.1f} ms, p95 {:.1f} ms, p99 {:.1f} ms over {} frames", name, span,
              f.p50 * 1e3, f.p95 * 1e3, f.p99 * 1e3, f.frames);
}

} // namespace

// Negative times go to the first bucket; times past the range and non-finite ones go to the last.
// The limits are applied before the cast, since converting an out-of-range double to an integer is
// undefined. 0.01665 s lands in bucket 166.
void FrameStats::Histogram::Add(double seconds) {
    const double bucket =
        std::isfinite(seconds) ? std::floor(std::max(seconds, 0.0) / Bucket) : Buckets - 1.0;
    ++counts[static_cast<std::size_t>(std::min(bucket, Buckets - 1.0))];
    ++frames;
}

FrameStats::Figures FrameStats::Histogram::Percentiles() const {
    Figures f;
    f.frames = frames;
    if (frames == 0) {
        return f;
    }
    // The upper edge of the bucket that holds the frame at that rank.
    const auto at = [&](double share) {
        // With 50 frames a share of 0.95 gives 47.5, so rank 48. If the running count reaches 48
        // in bucket 166, the result is that bucket's upper edge, 16.7 ms.
        const long long rank = static_cast<long long>(std::ceil(share * static_cast<double>(frames)));
        long long seen = 0;
        for (int i = 0; i < Buckets; ++i) {
            seen += counts[static_cast<std::size_t>(i)];
            if (seen >= std::max(rank, 1LL)) {
                return (i + 1) * Bucket;
            }
        }
        return Buckets * Bucket;
    };
    f.p50 = at(0.50);
    f.p95 = at(0.95);
    f.p99 = at(0.99);
    return f;
}

void FrameStats::Add(std::string_view name, double seconds, double now) {
    if (windowStart_ < 0.0) {
        windowStart_ = now;
    }
    // Done before the frame is recorded, so the frame that closes a window is counted in the next
    // one.
    if (now - windowStart_ >= interval_) {
        LogWindow(now);
    }
    auto it = named_.find(name);
    if (it == named_.end()) {
        it = named_.emplace(std::string(name), Named{}).first;
    }
    it->second.window.Add(seconds);
    it->second.total.Add(seconds);
}

void FrameStats::LogWindow(double now) {
    const std::string span =
        "last " + std::to_string(static_cast<int>(std::lround(now - windowStart_))) + " s";
    for (auto& [name, named] : named_) {
        if (named.window.frames > 0) {
            LogFigures(name, span, named.window.Percentiles());
        }
        named.window = Histogram{};
    }
    windowStart_ = now;
}

FrameStats::Figures FrameStats::Totals(std::string_view name) const {
    const auto it = named_.find(name);
    return it == named_.end() ? Figures{} : it->second.total.Percentiles();
}

void FrameStats::LogTotals() const {
    for (const auto& [name, named] : named_) {
        LogFigures(name, "whole run", named.total.Percentiles());
    }
}

} // namespace engine
