#pragma once

#include <optional>
#include <string>

// One battle played without a window by the auto pilot, from start (or from the resume records in
// the data folder) to its outcome, a stop time or a frame bound. The caller has loaded the tables,
// set the assets and data folders and put a fake clock on the frame loop; it writes the settings
// store (where the resume records are) to the data folder afterwards.
class HeadlessBattle {
public:
    struct Settings {
        int chapter = 1;
        // A fresh battle on this seed; none, the clock's.
        std::optional<int> seed;
        // Go on from the stored resume records instead of starting afresh.
        bool resume = false;
        // Timeline seconds at which the run stops and leaves the records of its last save point.
        std::optional<double> stopAt;
        int maxFrames = 60 * 60 * 30;
    };

    struct Result {
        // "won", "failed", "stopped" or "unfinished" (the frame bound was reached).
        std::string outcome;
        // The stored records were used; false also when they could not be and a fresh battle ran.
        bool resumed = false;
        int seed = 0;
        double startTime = 0.0;
        double battleTime = 0.0;
        int frames = 0;
        int kills = 0;
        int bossKills = 0;
        // The battle came to its boss phase.
        bool bossPhase = false;
        int coins = 0;
        int level = 0;
        int exp = 0;
        int reviveTimes = 0;
        int autoReviveTimes = 0;
        float hpShare = 0.0f;
        int mostMonsters = 0;
        double frameMedianMs = 0.0;
        double frameP95Ms = 0.0;
        double frameMaxMs = 0.0;

        // What the run reports, one "name value" pair a line; the frame times only with `timings`.
        std::string Text(bool timings) const;
    };

    static Result Run(const Settings& settings);
};
