#include "app/Options.h"
#include "engine/core/Clock.h"
#include "engine/core/DataFolder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "shell/AppVersion.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        engine::log::Error("{}", parsed.error);
        std::fputs(HelpText().c_str(), stderr);
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quvarde %.*s\n", static_cast<int>(GameDefine::AppVersion().size()),
                    GameDefine::AppVersion().data());
        return 0;
    }

    if (!options.dataDir.empty())
        engine::DataFolder::Set(options.dataDir);

    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    loop.SetTargetFrameRate(60);
    loop.SetVSync(false);
    // Headless runs on the null backend: nothing is drawn, and the fake clock keeps frames exact.
    if (options.headless)
        loop.SetClock(std::make_unique<engine::FakeClock>());
    loop.Run(options.frames);
    return 0;
}
