/*
 * Turns the command line into one run of the game or of a demo, and the outcome into the process
 * exit code. What the start depends on is set first (data folder, log, clock, language, services,
 * asset root), and then the platform starts. An inner block builds whatever the options ask for,
 * and a single call to the frame loop drives it. That block ends before the platform stops, so
 * what it owns is destroyed while the platform still runs.
 */
#include "app/BattleDrawDemo.h"
#include "app/DialogScript.h"
#include "app/EquipmentBurst.h"
#include "app/JoystickScript.h"
#include "app/Options.h"
#include "app/Soak.h"
#include "app/SpriteDemo.h"
#include "app/Walkthrough.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/CaptureAudioDevice.h"
#include "engine/core/Clock.h"
#include "engine/core/DataFolder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/EngineSetup.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Presentation.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/Services.h"
#include "shell/AppVersion.h"
#include "shell/ArchiveMgr.h"
#include "shell/DevTools.h"
#include "shell/HttpManager.h"
#include "shell/LocalizationMgr.h"
#include "shell/ServiceSetting.h"
#include "shell/entry/GameEntry.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

// Mixes up to the present first, so the last stretch of sound is in both outputs. Two files
// result: `file` itself and the summary beside it, so "run.wav" gives "run.wav" and
// "run.wav.json".
bool WriteCapture(engine::CaptureAudioDevice& capture, const std::string& file) {
    capture.MixUntilNow();
    if (!capture.WriteWav(file))
        return false;
    std::ofstream summary(file + ".json", std::ios::trunc);
    summary << capture.Summary().dump(1) << '\n';
    // A summary that could not be opened is caught here too: writes to a failed stream do nothing
    // and leave it failed.
    if (!summary) {
        engine::log::Error("audio capture: cannot write {}.json", file);
        return false;
    }
    return true;
}

// The entry a frame ran under, for --frame-stats: "Loading" before the first one, "Demo" in a demo.
const char* FrameStatsName(const GameEntry::GameEntry* game) {
    if (game == nullptr)
        return "Demo";
    if (game->Current() == nullptr)
        return "Loading";
    switch (game->CurrentKind()) {
    case GameDefine::GameEntryDefine::Lobby:
        return "Lobby";
    case GameDefine::GameEntryDefine::Battle:
        return "Battle";
    case GameDefine::GameEntryDefine::Ceremony:
        return "Ceremony";
    }
    // Reached only when the kind matches none of the cases above. A new entry kind needs its own
    // case, or its frames are counted as loading.
    return "Loading";
}

} // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseOptions(argc, argv);
    // A bad command line exits with 2 and prints the help to standard error, while requested help
    // goes to standard output and exits with 0. Neither path has touched the data folder or the
    // engine yet.
    if (!parsed.error.empty()) {
        engine::log::Error("{}", parsed.error);
        std::fputs(HelpText(engine::DataFolder::Default()).c_str(), stderr);
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(HelpText(engine::DataFolder::Default()).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        // The version is printed by length, so its data need not end in a null character; the
        // precision argument must be an int, hence the cast.
        std::printf("quvarde %.*s\n", static_cast<int>(GameDefine::AppVersion().size()),
                    GameDefine::AppVersion().data());
        return 0;
    }

    // Has to come before the log opens: the log, the local services and the art cache all take
    // their place from `DataFolder::Path()`.
    if (!options.dataDir.empty())
        engine::DataFolder::Set(options.dataDir);
    // Started from a desktop menu there is no terminal: the log goes to the data folder as well.
    constexpr std::size_t kLogFileBytes = 2u << 20;
    // The limit is 2 * 1,048,576 = 2,097,152 bytes. Failing to open the file costs only the file;
    // the run goes on.
    if (!engine::log::OpenFile(engine::DataFolder::Path() / "quvarde.log", kLogFileBytes, 2))
        engine::log::Warning("logging to standard error only");

    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    loop.SetTargetFrameRate(60);
    loop.SetVSync(false);
    // Headless runs on the null backend: nothing is drawn, and the fake clock keeps frames exact.
    if (options.headless)
        loop.SetClock(std::make_unique<engine::FakeClock>());

    if (!options.lang.empty())
        LocalizationMgr::Instance().SetDeviceLanguage(LanguageFromLocale(options.lang));
    GameDefine::ServiceSetting::Load(options.assets);
    std::optional<engine::AdOutcome> adOutcome = engine::ParseAdOutcome(options.adOutcome);
    // Nobody watches a headless run's ads: they play to the end unless told otherwise.
    if (!adOutcome && options.headless)
        adOutcome = engine::AdOutcome::Watch;
    engine::InstallLocalServices({engine::DataFolder::Path(), adOutcome});

    engine::SetUpEngineLayers();
    engine::Assets::Instance().SetRoot(options.assets);
    engine::Assets::Instance().SetArtCacheFolder(engine::DataFolder::Path() / "ArtCache");
    HttpManager::LoadHostSettings(std::filesystem::path(options.assets) / "Setting" /
                                  std::string(HttpManager::HostSettingsFile));
    GameEntry::GameEntrySetting setting = GameEntry::GameEntrySetting::Load();
    // A host type given on the command line wins over the loaded setting.
    setting.hostType = options.hostType.value_or(setting.hostType);
    // Headless runs draw off-screen only when asked for screenshots.
    const engine::Backend headlessBackend =
        options.screenshotDir.empty() ? engine::Backend::Null : engine::Backend::Offscreen;
    // An explicit backend wins even in a headless run, which keeps its fake clock all the same.
    // Without one, headless with a screenshot folder gives `Offscreen`, headless without gives
    // `Null`, and a normal run gives `Window`.
    const engine::Backend backend =
        options.backend.value_or(options.headless ? headlessBackend : engine::Backend::Window);
    if (!engine::StartPlatform({backend, 540, 960, "quvarde"}))
        return 1;
    // Off-screen frames are seen only in their pictures.
    engine::Renderer::Instance().DrawOnlyScreenshots(backend == engine::Backend::Offscreen);
    // Stays null unless a recording was asked for. Ownership of the device moves to `Audio`, and
    // this pointer only observes it, so it is used before the platform stops.
    engine::CaptureAudioDevice* capture = nullptr;
    if (!options.audioCapture.empty()) {
        auto device = std::make_unique<engine::CaptureAudioDevice>(engine::Time::RealtimeSinceStartup);
        capture = device.get();
        engine::Audio::Instance().Start(std::move(device));
    }
    int exitCode = 0;
    DevTools::SetEnabled(options.dev);
    // With no frames named, a run of 300 frames gets one picture, at frame 300. A run without a
    // frame count gets one every 600 frames, ten seconds at 60 frames a second. A walkthrough with
    // a frame count takes the first branch too, so the last frame is pictured besides its own
    // pictures.
    engine::ScreenshotPlan screenshots{options.screenshotDir, options.screenshotFrames};
    // Unless frames are named: the last frame of a bounded run, else one every ten seconds; a
    // walkthrough takes its own.
    if (screenshots.frames.empty() && options.frames > 0)
        screenshots.frames.push_back(options.frames);
    else if (screenshots.frames.empty() && !options.walkthrough)
        screenshots.every = 600;
    {
        engine::Presentation presentation(std::move(screenshots));
        // Made before the game, so it hears every error of the start.
        std::unique_ptr<Walkthrough> walkthrough;
        if (options.walkthrough)
            walkthrough = std::make_unique<Walkthrough>(options.screenshotDir, capture);
        std::unique_ptr<Soak> soak;
        if (options.soakMinutes > 0)
            soak = std::make_unique<Soak>(options.soakMinutes);
        std::unique_ptr<SpriteDemo> demo;
        std::unique_ptr<BattleDrawDemo> battleDemo;
        std::unique_ptr<GameEntry::GameEntry> game;
        // Exactly one of `demo`, `battleDemo` and `game` is set; any other demo value, empty
        // included, starts the game. Code below must therefore check `game` for null.
        if (options.demo == "sprites") {
            demo = std::make_unique<SpriteDemo>(20000);
        } else if (options.demo == "battle-draw") {
            battleDemo = std::make_unique<BattleDrawDemo>();
        } else {
            game = std::make_unique<GameEntry::GameEntry>(setting);
            if (options.entry)
                game->ForceFirstEntry(*options.entry);
            game->Launch();
        }
        // Headless, nobody is there to read the loading window's message: a failed start ends the run.
        engine::Hook stopWhenStartFails;
        // Quitting only ends the loop; the start error is read again after `Run` to choose the
        // exit code.
        if (game && options.headless)
            stopWhenStartFails = loop.AddHook(engine::FramePhase::LateUpdate, [&game, &loop] {
                if (!game->StartError().empty())
                    loop.RequestQuit();
            });
        std::unique_ptr<DialogScript> eyes;
        std::unique_ptr<JoystickScript> hand;
        // `hand` is built on `*eyes`, so `eyes` is declared first and destroyed last.
        if (options.selfPlay) {
            eyes = std::make_unique<DialogScript>(options.screenshotDir);
            hand = std::make_unique<JoystickScript>(*eyes);
        }
        std::unique_ptr<EquipmentBurst> burst;
        if (options.equipmentBurst)
            burst = std::make_unique<EquipmentBurst>();
        // A frame's work from its input to its deferred destruction; the wait for the frame rate is left out.
        engine::FrameStats frameStats;
        std::chrono::steady_clock::time_point frameStart;
        engine::Hook frameBegins;
        engine::Hook frameEnds;
        if (options.frameStats) {
            // The two extreme order values put the hooks at the outer ends of the frame, around
            // the other hooks' work. Time is taken from `steady_clock` because the loop's own
            // clock may be the fake one.
            frameBegins = loop.AddHook(
                engine::FramePhase::Input, [&frameStart] { frameStart = std::chrono::steady_clock::now(); },
                std::numeric_limits<int>::min());
            frameEnds = loop.AddHook(
                engine::FramePhase::Destroy,
                [&frameStats, &frameStart, &game] {
                    // The name is looked up at the end of the frame, so a frame that switches
                    // entries counts for the one current by then.
                    const std::chrono::duration<double> work = std::chrono::steady_clock::now() - frameStart;
                    frameStats.Add(FrameStatsName(game.get()), work.count(),
                                   engine::Time::RealtimeSinceStartup());
                },
                std::numeric_limits<int>::max());
        }
        loop.Run(options.frames);
        if (options.frameStats)
            frameStats.LogTotals();
        // The first match decides: a failed start hides a failed save, and a failed save hides the
        // result of a walkthrough or soak. A walkthrough that failed with 4 exits with 3 if the
        // last save failed as well.
        if (game && !game->StartError().empty())
            exitCode = 1;
        else if (ArchiveMgr::LastSaveFailed())
            exitCode = 3;
        else if (walkthrough)
            exitCode = walkthrough->ExitCode();
        else if (soak)
            exitCode = soak->ExitCode();
        // The recording is written whatever the outcome so far, and failing to write it replaces
        // an earlier code with 1.
        if (capture != nullptr && !WriteCapture(*capture, options.audioCapture))
            exitCode = 1;
        // Requests are drained while the game still exists. The explicit resets then destroy the
        // game and the battle demo before the scene is cleared; left to the closing brace, they
        // would go after it.
        engine::HttpClient::Instance().Drain(3000);
        game.reset();
        battleDemo.reset();
        engine::Scene::Main().Clear();
    }
    // The log file closes last, so messages from stopping the platform and the services can still
    // reach it.
    engine::StopPlatform();
    engine::Services::Reset();
    engine::log::CloseFile();
    return exitCode;
}
