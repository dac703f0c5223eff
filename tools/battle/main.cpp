/*
 * Plays one battle without a window and prints its result. Parse turns the arguments into a
 * Command, main sets up clock, services, assets and platform in that order, and
 * HeadlessBattle::Run plays the battle to its end, its stop time or its frame limit. When a
 * picture folder is given, a BattlePictures object follows the run from the frame loop and asks
 * for two screenshots. Afterwards the records are saved and the setup is taken down, content and
 * scene before the platform.
 */
#include "battle/headless/HeadlessBattle.h"
#include "battle/recipes/BattleAssembly.h"
#include "battle/rules/MapService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/GameService.h"
#include "battle/world/anim/FrameContent.h"
#include "engine/assets/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/DataFolder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "engine/platform/EngineSetup.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Presentation.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/CountdownAds.h"
#include "engine/services/Services.h"
#include "engine/storage/SettingsStore.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The defaults quoted here are only text. Chapter, frame limit and the like take their real values
// from HeadlessBattle::Settings, so the two have to be changed together.
constexpr const char* kUsage =
    "usage: headless_battle [options]\n"
    "  --chapter N      main-line chapter to play (default 1)\n"
    "  --seed S         the battle's random seed for a fresh battle (default: the clock's)\n"
    "  --stop-at T      stop at T timeline seconds, leaving the resume records of the last save point\n"
    "  --resume         go on from the resume records in the data folder\n"
    "  --max-frames N   give up after N frames (default 108000, 30 minutes)\n"
    "  --no-timings     leave the frame times out (they differ from run to run)\n"
    "  --data-dir DIR   keep the records in DIR (default: the game's data folder)\n"
    "  --screenshot-dir DIR  draw off-screen and picture the battle at 120 s and in the boss fight\n"
    "  --assets DIR     read the game's assets from DIR\n";

// Accepts the text only if the whole of it is one number that fits T. Empty text, "12x", " 12" and
// an int out of range all give no value.
template <typename T> std::optional<T> Number(std::string_view text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character it cannot use, so "12x" parses as
    // 12 and only the check of the end refuses it.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// What the command line asked for. An empty dataDir leaves the game's own data folder in use, and
// an empty screenshotDir means no pictures and no drawing.
struct Command {
    HeadlessBattle::Settings settings;
    std::string dataDir;
    std::string screenshotDir;
    std::string assets = QUVARDE_DEFAULT_ASSETS;
    bool timings = true;
};

// Null with the reason on standard error for a command line it does not understand.
std::optional<Command> Parse(int argc, char** argv) {
    Command command;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The next argument is read before it is known whether the option takes one. For the last
        // argument it is empty, which Number refuses, so a missing number and a malformed one get
        // the same message.
        const bool hasValue = i + 1 < argc;
        const std::string_view value = hasValue ? std::string_view(argv[i + 1]) : std::string_view();
        // Prints the complaint and returns the empty result, so a check can report and leave Parse
        // in one statement. The lengths are passed along because a string_view need not end in a
        // null character.
        auto bad = [&arg](std::string_view need) {
            std::fprintf(stderr, "%.*s needs %.*s\n", static_cast<int>(arg.size()), arg.data(),
                         static_cast<int>(need.size()), need.data());
            return std::nullopt;
        };
        if (arg == "--resume") {
            command.settings.resume = true;
        } else if (arg == "--no-timings") {
            command.timings = false;
        } else if (arg == "--chapter") {
            const auto n = Number<int>(value);
            if (!n || *n < 1)
                return bad("a chapter number from 1");
            command.settings.chapter = *n;
            // Steps over the value just used, which would otherwise be read as an option of its
            // own.
            ++i;
        } else if (arg == "--seed") {
            const auto n = Number<int>(value);
            if (!n)
                return bad("a whole number");
            command.settings.seed = *n;
            ++i;
        } else if (arg == "--stop-at") {
            const auto t = Number<double>(value);
            if (!t || *t <= 0.0)
                return bad("a positive number of seconds");
            command.settings.stopAt = *t;
            ++i;
        } else if (arg == "--max-frames") {
            const auto n = Number<int>(value);
            if (!n || *n < 1)
                return bad("a positive whole number");
            command.settings.maxFrames = *n;
            ++i;
        } else if (arg == "--data-dir" || arg == "--assets" || arg == "--screenshot-dir") {
            // A folder is any text, so Number is no help here and a missing or empty value has to
            // be caught directly.
            if (!hasValue || value.empty())
                return bad("a folder");
            (arg == "--data-dir" ? command.dataDir
             : arg == "--assets" ? command.assets
                                 : command.screenshotDir) = value;
            ++i;
        } else {
            std::fprintf(stderr, "unknown option '%s'\n", argv[i]);
            return std::nullopt;
        }
    }
    return command;
}

// Pictures of the battle for a person to judge: the crowd of the middle waves and the boss fight.
// The presentation only runs about the moments pictured, since drawing every frame off-screen
// would make the run many times slower.
class BattlePictures {
public:
    static constexpr double CrowdAt = 120.0;
    // Frames into the boss fight, once its entrance has settled.
    static constexpr int BossFrames = 360;
    // Frames drawn before a picture, so that what is shown has been drawn once.
    static constexpr int Lead = 2;

    // The hook and the subscription both hold this object's address, so it must not move while
    // they are alive.
    BattlePictures(std::string dir_, std::string prefix_) : dir(std::move(dir_)), prefix(std::move(prefix_)) {
        hook = engine::FrameLoop::Instance().AddHook(engine::FramePhase::LateUpdate, [this] { Step(); });
        boss = engine::EventBus::Instance().Subscribe(
            GameEvents::BattleEvent::Get().OnChangeProcedure, [this](GameProcedure::GameProcedureDefine d) {
                // Only the first entry into the boss fight is noted. A later one must not push the
                // picture back.
                if (d == GameProcedure::GameProcedureDefine::Boss && !bossFrame)
                    bossFrame = frame;
            });
    }

private:
    void Step() {
        ++frame;
        // The hook is in place before the battle starts, so for the first frames there may be no
        // service or map yet. The crowd picture is then simply not due.
        const GameService* service = GameMgr::Instance().Service();
        const MapService* map = service != nullptr ? service->GetService<MapService>() : nullptr;
        const bool crowdDue = !crowdTaken && map != nullptr && map->RealTime() >= CrowdAt;
        // If the boss fight starts at frame 7000, the picture falls due at frame 7360, and after
        // the two lead frames it is asked for at 7362.
        const bool bossDue = !bossTaken && bossFrame && frame >= *bossFrame + BossFrames;
        if (!crowdDue && !bossDue) {
            // Nothing is due, so drawing stops and the lead count starts again for the next
            // picture. After a request this is reached one frame later at the earliest, so the
            // presentation outlives the frame that asked.
            drawn = 0;
            presentation.reset();
            return;
        }
        if (!presentation)
            presentation = std::make_unique<engine::Presentation>();
        // With a lead of 2, the first two due frames only draw and the third asks for the picture.
        if (++drawn <= Lead)
            return;
        // When both are due the crowd goes first. The boss picture stays due and follows on the
        // next frame.
        const std::string name = crowdDue ? "crowd" : "boss";
        (crowdDue ? crowdTaken : bossTaken) = true;
        const std::string path = (std::filesystem::path(dir) / (prefix + "_" + name + ".png")).string();
        engine::Renderer::Instance().RequestScreenshot(path);
        engine::log::Info("picture of the {} at {}", name, path);
    }

    std::string dir;
    std::string prefix;
    int frame = 0;
    int drawn = 0;
    std::optional<int> bossFrame;
    bool crowdTaken = false;
    bool bossTaken = false;
    std::unique_ptr<engine::Presentation> presentation;
    // This and the hook are declared last and so destroyed first, which ends the callbacks before
    // the fields they use are gone.
    engine::Subscription boss;
    engine::Hook hook;
};

} // namespace

// Plays one battle headless and prints its outcome and figures; exit 0 when it reached an outcome
// or its stop time, 1 when the tables do not load, 2 for a bad command line, 4 when unfinished.
int main(int argc, char** argv) {
    // Help is looked for ahead of parsing, so it is printed even when other arguments are wrong.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    const std::optional<Command> command = Parse(argc, argv);
    if (!command) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Has to come before the local services are installed, as they are given the folder's path.
    if (!command->dataDir.empty())
        engine::DataFolder::Set(command->dataDir);
    // Frame time comes from a fake clock, so the battle's time does not depend on how fast the
    // machine runs.
    engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>());
    engine::InstallLocalServices({engine::DataFolder::Path(), engine::AdOutcome::Watch});
    engine::SetUpEngineLayers();
    // The root must be set before ConfigMgr is activated, which loads the tables.
    engine::Assets::Instance().SetRoot(command->assets);
    ConfigMgr::Instance().Active();
    if (!ConfigMgr::Instance().IsLoaded()) {
        engine::log::Error("the battle cannot start: {}", ConfigMgr::Instance().LoadError());
        return 1;
    }
    const bool pictures = !command->screenshotDir.empty();
    // The off-screen backend is used only when pictures are wanted. A platform that does not start
    // also ends with exit code 1.
    if (!engine::StartPlatform(
            {pictures ? engine::Backend::Offscreen : engine::Backend::Null, 540, 960, "quvarde"}))
        return 1;
    FrameContentMgr::Instance().Active();
    RegisterBattleAssembly();
    std::optional<BattlePictures> pictured;
    // Built in place, since its callbacks keep its address. Without a seed the file names say seed
    // 0, as in chapter1_seed0_crowd.png.
    if (pictures)
        pictured.emplace(command->screenshotDir, fmt::format("chapter{}_seed{}", command->settings.chapter,
                                                             command->settings.seed.value_or(0)));
    const HeadlessBattle::Result result = HeadlessBattle::Run(command->settings);
    // Takes the hook, the subscription and any presentation down while the platform is still
    // running.
    pictured.reset();
    // A failed save is only logged. The result is still printed and the exit code does not change.
    if (!engine::SettingsStore::Shared().Save())
        engine::log::Error("the battle records could not be written to the data folder");
    std::fputs(result.Text(command->timings).c_str(), stdout);
    FrameContentMgr::Instance().Release();
    engine::Scene::Main().Clear();
    engine::StopPlatform();
    engine::Services::Reset();
    // The code hangs on this exact word, so it must stay the same as the outcome HeadlessBattle
    // reports.
    return result.outcome == "unfinished" ? 4 : 0;
}
