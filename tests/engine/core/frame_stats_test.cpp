#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::FrameStats;

// 100 frames of 1..100 ms: each percentile is the frame at its rank, to the bucket's upper edge.
TEST(FrameStats, PercentilesPerNameOfTheWholeRun) {
    FrameStats stats;
    for (int ms = 1; ms <= 100; ++ms) {
        stats.Add("Battle", ms * 1e-3 - 1e-5, 0.0);
    }
    stats.Add("Lobby", 0.002, 0.0);
    const FrameStats::Figures battle = stats.Totals("Battle");
    EXPECT_EQ(battle.frames, 100);
    EXPECT_NEAR(battle.p50, 0.050, 1e-9);
    EXPECT_NEAR(battle.p95, 0.095, 1e-9);
    EXPECT_NEAR(battle.p99, 0.099, 1e-9);
    EXPECT_EQ(stats.Totals("Lobby").frames, 1);
    EXPECT_NEAR(stats.Totals("Lobby").p99, 0.0021, 1e-9);
    EXPECT_EQ(stats.Totals("Ceremony").frames, 0);

    // Broken and huge times land in the last bucket rather than outside the histogram.
    stats.Add("Odd", std::numeric_limits<double>::quiet_NaN(), 0.0);
    stats.Add("Odd", 5.0, 0.0);
    stats.Add("Odd", -1.0, 0.0);
    EXPECT_NEAR(stats.Totals("Odd").p99, FrameStats::Buckets * FrameStats::Bucket, 1e-9);
    EXPECT_NEAR(stats.Totals("Odd").p50, FrameStats::Buckets * FrameStats::Bucket, 1e-9);
}

TEST(FrameStats, LogsEachIntervalsFramesThenTheWholeRun) {
    engine::log::Capture capture;
    FrameStats stats(10.0);
    for (int frame = 0; frame < 1500; ++frame) {
        stats.Add(frame < 900 ? "Lobby" : "Battle", 0.004, frame / 60.0);
    }
    // At 10 s and 20 s; the second window holds the lobby's last 300 frames and the battle's first.
    EXPECT_EQ(
        capture.Count(engine::log::Level::Info,
                      "frame times, Lobby, last 10 s: p50 4.1 ms, p95 4.1 ms, p99 4.1 ms over 600 frames"),
        1);
    EXPECT_EQ(capture.Count(engine::log::Level::Info,
                            "Lobby, last 10 s: p50 4.1 ms, p95 4.1 ms, p99 4.1 ms over 300 frames"),
              1);
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "Battle, last 10 s"), 1);
    stats.LogTotals();
    EXPECT_EQ(capture.Count(engine::log::Level::Info,
                            "Lobby, whole run: p50 4.1 ms, p95 4.1 ms, p99 4.1 ms over 900 frames"),
              1);
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "Battle, whole run"), 1);
}

} // namespace
