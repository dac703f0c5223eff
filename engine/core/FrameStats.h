#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// Frame times of a run under the names of its phases (a game's entries), kept as histograms of
// 0.1 ms buckets so a long run costs no more memory than a short one. Every `interval` seconds of
// real time, and once more at the end for the whole run, it logs each name's 50th, 95th and 99th
// percentile.
class FrameStats {
public:
    static constexpr double Bucket = 1e-4;
    static constexpr int Buckets = 10000;

    struct Figures {
        long long frames = 0;
        // Seconds; a frame of a second or more counts as one second.
        double p50 = 0.0;
        double p95 = 0.0;
        double p99 = 0.0;
    };

    explicit FrameStats(double interval = 10.0) : interval_(interval) {}

    // A frame of `seconds` ran under `name`; `now` is real time in seconds.
    void Add(std::string_view name, double seconds, double now);
    // The whole run's figures for that name (none when it never ran).
    Figures Totals(std::string_view name) const;
    void LogTotals() const;

private:
    struct Histogram {
        std::array<long long, Buckets> counts{};
        long long frames = 0;
        void Add(double seconds);
        Figures Percentiles() const;
    };
    struct Named {
        Histogram window;
        Histogram total;
    };
    void LogWindow(double now);

    double interval_;
    double windowStart_ = -1.0;
    std::map<std::string, Named, std::less<>> named_;
};

} // namespace engine
