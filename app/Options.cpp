/*
 * Turns the command line into Options by way of one table. Each row of kOptions carries the name,
 * the value's label, the help text and the function that stores the value, and both ParseOptions
 * and HelpText walk that table, so a new row is parsed and listed alike. The functions report a
 * problem as text, and the first such text ends the parse. Defaults that depend on several options
 * are filled in after the last argument.
 */
#include "app/Options.h"

#include "engine/services/CountdownAds.h"
#include "shell/entry/GameEntry.h"

#include <charconv>
#include <fmt/format.h>
#include <optional>
#include <string_view>

namespace {

// `apply` gets the option's value (empty for a flag) and returns an error text, empty when fine.
struct OptionSpec {
    std::string_view name;
    // Label of the value in the help and in the "needs a value" message. An empty label marks a
    // flag, which then refuses "--option=value".
    std::string_view value;
    std::string_view help;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    std::string (*apply)(Options&, std::string_view);
};

// Only an empty text is refused, as from "--assets="; whether the folder exists is not looked at
// here.
std::string ParseFolder(std::string& into, std::string_view option, std::string_view text) {
    if (text.empty())
        return fmt::format("{} needs a folder", option);
    into = text;
    return {};
}

// The number has to use up the whole text: "12x" stops at the x and is refused. Empty text, a
// leading plus and a value too large for int fail in from_chars, while "0" and "-3" parse but fall
// below 1.
std::optional<int> PositiveWhole(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

std::string ParseFrames(Options& options, std::string_view text) {
    const std::optional<int> frames = PositiveWhole(text);
    if (!frames)
        return fmt::format("--frames needs a positive whole number, not '{}'", text);
    // Always at least 1, which leaves 0 free to mean "no limit given" in ApplySelfPlay.
    options.frames = *frames;
    return {};
}

std::string ParseSoak(Options& options, std::string_view text) {
    const std::optional<int> minutes = PositiveWhole(text);
    if (!minutes)
        return fmt::format("--soak needs a positive whole number of minutes, not '{}'", text);
    options.soakMinutes = *minutes;
    return {};
}

std::string ParseBackendOption(Options& options, std::string_view text) {
    options.backend = engine::ParseBackend(text);
    if (!options.backend)
        return fmt::format("--backend needs window, offscreen or null, not '{}'", text);
    return {};
}

std::string ParseFrameList(Options& options, std::string_view text) {
    // A repeated option replaces the earlier list instead of adding to it.
    options.screenshotFrames.clear();
    while (!text.empty()) {
        // For "30,240" the first round takes "30" and leaves "240". The second finds no comma, so
        // the item is the whole rest and the text becomes empty, which ends the loop. An empty
        // item in the middle, as in "30,,60", is an error. Order and duplicates are kept as given.
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        int frame = 0;
        auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), frame);
        if (error != std::errc() || end != item.data() + item.size() || frame < 1)
            return fmt::format(
                "--screenshot-frames needs positive frame numbers separated by commas, not '{}'", text);
        options.screenshotFrames.push_back(frame);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return {};
}

std::string ParseDemo(Options& options, std::string_view text) {
    if (text != "sprites" && text != "battle-draw")
        return fmt::format("--demo knows only 'sprites' and 'battle-draw', not '{}'", text);
    options.demo = text;
    return {};
}

std::string ParseEntryOption(Options& options, std::string_view text) {
    options.entry = GameEntry::ParseEntry(text);
    return options.entry ? std::string()
                         : fmt::format("--entry needs Lobby, Battle or Ceremony, not '{}'", text);
}

std::string ParseHostTypeOption(Options& options, std::string_view text) {
    options.hostType = GameEntry::ParseHostType(text);
    return options.hostType ? std::string()
                            : fmt::format("--host-type needs Local, TestOnline or Company, not '{}'", text);
}

// The order of the rows is the order of the help text. Names are written with their dashes and
// have to match in full.
constexpr OptionSpec kOptions[] = {
    {"--help", "", "show this text",
     [](Options& o, std::string_view) {
         o.help = true;
         return std::string();
     }},
    {"--version", "", "print the version",
     [](Options& o, std::string_view) {
         o.version = true;
         return std::string();
     }},
    {"--headless", "", "run without a window, on a fake clock",
     [](Options& o, std::string_view) {
         o.headless = true;
         return std::string();
     }},
    {"--self-play", "",
     "play by itself until a battle is won and the lobby shows again (or --frames), with pictures",
     [](Options& o, std::string_view) {
         o.selfPlay = true;
         return std::string();
     }},
    {"--walkthrough", "",
     "play a fresh player's journey through every screen, with pictures; exit 4 on any error logged",
     [](Options& o, std::string_view) {
         o.walkthrough = true;
         return std::string();
     }},
    {"--soak", "MINUTES",
     "play battles back to back for MINUTES of game time, sampling memory each minute; exit 5 if it grows",
     ParseSoak},
    {"--frames", "N", "exit after N frames", ParseFrames},
    {"--data-dir", "DIR", "keep saves and preferences in DIR",
     [](Options& o, std::string_view dir) { return ParseFolder(o.dataDir, "--data-dir", dir); }},
    {"--assets", "DIR", "read the game's assets from DIR",
     [](Options& o, std::string_view dir) { return ParseFolder(o.assets, "--assets", dir); }},
    {"--lang", "LOCALE", "show texts in this language (zh_CN, zh_TW, en, ...)",
     [](Options& o, std::string_view lang) {
         o.lang = lang;
         return lang.empty() ? std::string("--lang needs a locale") : std::string();
     }},
    {"--ad-outcome", "HOW", "end every shown ad by itself: watch, close or fail",
     [](Options& o, std::string_view how) {
         // Parsed only to check the word; what gets stored is the text itself.
         if (!engine::ParseAdOutcome(how))
             return fmt::format("--ad-outcome needs watch, close or fail, not '{}'", how);
         o.adOutcome = how;
         return std::string();
     }},
    {"--backend", "NAME", "draw on window, offscreen or null", ParseBackendOption},
    {"--screenshot-dir", "DIR", "write PNG screenshots into DIR",
     [](Options& o, std::string_view dir) { return ParseFolder(o.screenshotDir, "--screenshot-dir", dir); }},
    {"--screenshot-frames", "N,M", "frames to screenshot (default: the last, or every 600th)",
     ParseFrameList},
    {"--audio-capture", "FILE",
     "mix the sound in software, write it to FILE (WAV) and what was heard to FILE.json",
     [](Options& o, std::string_view file) {
         o.audioCapture = file;
         return file.empty() ? std::string("--audio-capture needs a file") : std::string();
     }},
    {"--demo", "NAME", "show a demo scene (sprites, battle-draw)", ParseDemo},
    {"--equipment-burst", "", "grant, wear and merge equipment every lobby frame (a save stress run)",
     [](Options& o, std::string_view) {
         o.equipmentBurst = true;
         return std::string();
     }},
    {"--frame-stats", "",
     "log the frame times' 50th, 95th and 99th percentiles per entry every 10 s and at exit",
     [](Options& o, std::string_view) {
         o.frameStats = true;
         return std::string();
     }},
    {"--dev", "", "developer tools: the cheat panel and the test buttons of the lobby windows",
     [](Options& o, std::string_view) {
         o.dev = true;
         return std::string();
     }},
    {"--entry", "NAME", "start in Lobby, Battle or Ceremony, whatever the tutorial state", ParseEntryOption},
    {"--host-type", "NAME", "game server: Local, TestOnline or Company", ParseHostTypeOption},
};

// The loading screen shows at half a second, the first entry at four. Unbounded, the run ends
// once a battle is won, or after ten minutes should none be.
void ApplySelfPlay(Options& options) {
    if (!options.selfPlay)
        return;
    // 36000 frames are ten minutes at 60 frames a second. The limit is settled before the
    // screenshot list, whose last entry uses it: {30, 240, 36000} by default, {30, 240, 500} with
    // "--frames 500".
    if (options.frames == 0)
        options.frames = 60 * 60 * 10;
    if (options.screenshotFrames.empty())
        options.screenshotFrames = {30, 240, options.frames};
}

} // namespace

// An error text that is not empty means the parse stopped early, with the options before that
// point already stored. The loop starts at 1 because argv[0] is the program.
ParsedOptions ParseOptions(int argc, const char* const* argv) {
    ParsedOptions parsed;
    // Set before the loop so that --assets can replace it.
    parsed.options.assets = QUVARDE_DEFAULT_ASSETS;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h")
            arg = "--help";
        // "--option=value" is the same as "--option value".
        std::optional<std::string_view> inlineValue;
        // Only the first equals sign splits, so "--data-dir=a=b" gives the folder "a=b". The
        // optional tells "--lang=", an empty value, from "--lang", which takes the next argument.
        if (const std::size_t equals = arg.find('=');
            arg.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        const OptionSpec* spec = nullptr;
        // The scan does not stop at a match, so names have to be unique: a later row with the same
        // name would win.
        for (const OptionSpec& candidate : kOptions)
            if (candidate.name == arg)
                spec = &candidate;
        if (!spec) {
            parsed.error = fmt::format("unknown option '{}'", arg);
            return parsed;
        }
        std::string_view value;
        if (spec->value.empty() && inlineValue) {
            parsed.error = fmt::format("{} takes no value", arg);
            return parsed;
        }
        if (!spec->value.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 >= argc) {
                parsed.error = fmt::format("{} needs a value ({})", arg, spec->value);
                return parsed;
            } else {
                // The next argument is taken whatever it looks like and is skipped by the loop:
                // "--frames --dev" hands "--dev" to ParseFrames, which refuses it.
                value = argv[++i];
            }
        }
        parsed.error = spec->apply(parsed.options, value);
        if (!parsed.error.empty())
            return parsed;
    }
    // Runs after the loop because it needs the final --frames and --screenshot-frames, wherever
    // they stand on the command line.
    ApplySelfPlay(parsed.options);
    return parsed;
}

// The default folder is passed in because it is only printed here.
std::string HelpText(const std::filesystem::path& defaultDataDir) {
    std::string text = "usage: quvarde [options]   (-h is --help; --option=value works too)\n";
    for (const OptionSpec& spec : kOptions) {
        const std::string left =
            spec.value.empty() ? std::string(spec.name) : fmt::format("{} {}", spec.name, spec.value);
        // The left column is padded to 16 characters: "--frames N" has 10 and gets six spaces
        // more. A longer one, such as "--screenshot-dir DIR" with 20, is not cut but pushes its
        // help text to the right.
        text += fmt::format("  {:<16} {}\n", left, spec.help);
    }
    text += fmt::format("saves, settings and the log file go to {} unless --data-dir says otherwise\n",
                        defaultDataDir.string());
    text += fmt::format("assets are read from {} unless --assets says otherwise\n", QUVARDE_DEFAULT_ASSETS);
    return text;
}
