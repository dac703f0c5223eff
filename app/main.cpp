#include "engine/core/Log.h"
#include "shell/AppVersion.h"

#include <cstdio>
#include <string_view>

namespace {

void PrintHelp() {
    std::puts("usage: quvarde [options]\n"
              "  --help       show this text\n"
              "  --version    print the version");
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help") {
            PrintHelp();
            return 0;
        }
        if (arg == "--version") {
            std::printf("quvarde %.*s\n", static_cast<int>(GameDefine::AppVersion().size()),
                        GameDefine::AppVersion().data());
            return 0;
        }
        engine::log::Error("unknown option {}", arg);
        PrintHelp();
        return 2;
    }
    return 0;
}
