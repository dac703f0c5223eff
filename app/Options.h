#pragma once

#include "engine/platform/Backend.h"
#include "shell/GameEntryDefine.h"
#include "shell/HttpDefine.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the command line asked for.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    // The game plays by itself for a bounded run and takes pictures along the way.
    bool selfPlay = false;
    // A fresh player's journey through every screen, pictured; see Walkthrough.
    bool walkthrough = false;
    // Minutes of game time a memory soak plays battles for; 0 for none. See Soak.
    int soakMinutes = 0;
    // Frames to run before exiting; 0 runs until quit.
    int frames = 0;
    std::string dataDir;
    std::string assets;
    // Locale whose language the texts show, in place of the environment's; empty keeps it.
    std::string lang;
    // How shown ads end by themselves: "watch", "close" or "fail"; empty leaves it to the player.
    std::string adOutcome;
    // Unset: the window; headless, off-screen with screenshots and null without.
    std::optional<engine::Backend> backend;
    std::string screenshotDir;
    // Frames whose picture is written; empty: the last frame run, or every 600th.
    std::vector<int> screenshotFrames;
    // Mixes the sound in software and writes it here (a WAV) with what was heard beside it; empty: off.
    std::string audioCapture;
    std::string demo;
    // Grants, wears and merges equipment every frame in the lobby, to stress the saves.
    bool equipmentBurst = false;
    // Logs the frame times' percentiles per entry every 10 s and at exit.
    bool frameStats = false;
    // The developer tools are reachable.
    bool dev = false;
    // Unset: as the start-up settings file says.
    std::optional<GameDefine::GameEntryDefine> entry;
    std::optional<HostType> hostType;
};

struct ParsedOptions {
    Options options;
    // Empty when the command line was understood.
    std::string error;
};

ParsedOptions ParseOptions(int argc, const char* const* argv);
// The options, and where data and assets go by default.
std::string HelpText(const std::filesystem::path& defaultDataDir);
