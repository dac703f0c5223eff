#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

// Folders depend one way: every quoted include of the source tree is an edge from the including file's
// folder to the included file's folder, and each edge must be allowed below or listed as a known crossing.

namespace {

namespace fs = std::filesystem;

// The folders of the source tree from the bottom up and what each may include besides itself; "x/*" is
// every folder under x. A file belongs to the longest folder here that holds it.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"engine/core", {}},
    {"engine/events", {"engine/core"}},
    {"engine/storage", {"engine/core"}},
    {"engine/net", {"engine/core"}},
    {"engine/input", {"engine/core"}},
    {"engine/ecs", {"engine/core"}},
    // The scene knows neither the interface nor the renderer, and the renderer draws plain camera views
    // without the scene; the cameras and sprites in the scene that hand it those views stand on both.
    {"engine/scene", {"engine/core", "engine/events"}},
    {"engine/render", {"engine/core"}},
    {"engine/view", {"engine/core", "engine/scene", "engine/render"}},
    {"engine/audio", {"engine/core"}},
    {"engine/assets", {"engine/core", "engine/scene", "engine/render", "engine/view", "engine/audio"}},
    {"engine/ui",
     {"engine/core", "engine/events", "engine/input", "engine/scene", "engine/render", "engine/view",
      "engine/assets"}},
    {"engine/anim",
     {"engine/core", "engine/events", "engine/scene", "engine/render", "engine/assets", "engine/ui"}},
    {"engine/timeline", {"engine/core", "engine/events", "engine/scene", "engine/assets", "engine/anim"}},
    {"engine/services", {"engine/core", "engine/storage", "engine/input", "engine/render"}},
    {"engine/platform", {"engine/*"}},
    // The shell's base: registry, localisation, event ids, shared definitions, transport, services.
    {"shell", {"engine/*"}},
    {"config/battle", {"engine/*", "shell"}},
    // Lobby rows name the battle's attributes and skills.
    {"config/lobby", {"engine/*", "shell", "config/battle"}},
    // What the lobby and the battle share: the records handed across and the attribute sets both compute.
    {"battle/bridge", {"engine/*", "shell", "config/*"}},
    {"battle/world", {"engine/*", "shell", "config/*", "battle/bridge"}},
    {"battle/rules", {"engine/*", "shell", "config/*", "battle/bridge", "battle/world"}},
    // The entity recipes call the rules.
    {"battle/recipes", {"engine/*", "shell", "config/*", "battle/bridge", "battle/world", "battle/rules"}},
    {"battle/headless",
     {"engine/*", "shell", "config/*", "battle/bridge", "battle/world", "battle/rules", "battle/recipes"}},
    // Progress stands on the shell's base, the tables and what it shares with the battle only.
    {"meta", {"engine/*", "shell", "config/*", "battle/bridge"}},
    {"ui/core", {"engine/*", "shell", "config/*", "meta"}},
    {"ui/battle",
     {"engine/*", "shell", "config/*", "meta", "battle/bridge", "battle/world", "battle/rules", "ui/core"}},
    {"ui/lobby", {"engine/*", "shell", "config/*", "meta", "ui/core"}},
    {"ui/dialogs", {"engine/*", "shell", "config/*", "meta", "ui/core"}},
    {"ui", {"engine/*", "shell", "config/*", "meta", "ui/*"}},
    // The composition root and the programs built on everything.
    {"shell/entry", {"*"}},
    {"app", {"*"}},
    {"tools", {"*"}},
    {"bench", {"*"}},
};

// Edges that cross the drawing, none today. The list may only shrink: a crossing that no longer exists
// fails the test until it is taken off.
const std::set<std::pair<std::string, std::string>> kKnownCrossings = {};

const std::vector<std::string> kSourceFolders = {"app",  "battle", "bench", "config", "engine",
                                                 "meta", "shell",  "tools", "ui"};

struct Include {
    std::string file; // relative to the root
    int line = 0;
    std::string from; // folder of the including file
    std::string to;   // folder of the included file
};

// The folder of kAllowed holding `path`, or empty when none does.
std::string FolderOf(const std::string& path) {
    std::string best;
    for (const auto& [folder, allowed] : kAllowed) {
        if (path.starts_with(folder + "/") && folder.size() > best.size()) {
            best = folder;
        }
    }
    return best;
}

bool Allows(const std::string& from, const std::string& to) {
    if (from == to) {
        return true;
    }
    for (const std::string& allowed : kAllowed.at(from)) {
        if (allowed == "*" || allowed == to ||
            (allowed.ends_with("/*") && to.starts_with(allowed.substr(0, allowed.size() - 1)))) {
            return true;
        }
    }
    return false;
}

// Every quoted include between folders of kAllowed under `root`. An include is read relative to its own
// file first, as the compiler does, then from the root (generated headers are named that way too).
std::vector<Include> ReadIncludes(const fs::path& root) {
    static const std::regex directive(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> includes;
    for (const std::string& top : kSourceFolders) {
        if (!fs::is_directory(root / top)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (extension != ".h" && extension != ".cpp" && extension != ".hpp")) {
                continue;
            }
            const std::string file = fs::relative(entry.path(), root).generic_string();
            const std::string from = FolderOf(file);
            std::ifstream in(entry.path());
            int number = 0;
            for (std::string text; std::getline(in, text);) {
                ++number;
                std::smatch match;
                if (!std::regex_search(text, match, directive)) {
                    continue;
                }
                const fs::path beside = entry.path().parent_path() / match[1].str();
                const std::string target =
                    fs::exists(beside) ? fs::relative(beside, root).lexically_normal().generic_string()
                                       : fs::path(match[1].str()).lexically_normal().generic_string();
                const std::string to = FolderOf(target);
                if (!from.empty() && !to.empty() && from != to) {
                    includes.push_back({file, number, from, to});
                }
            }
        }
    }
    return includes;
}

struct Report {
    std::vector<std::string> wrong;                          // includes along edges neither allowed nor known
    std::set<std::pair<std::string, std::string>> crossings; // known crossings seen
};

Report Check(const std::vector<Include>& includes,
             const std::set<std::pair<std::string, std::string>>& known) {
    Report report;
    for (const Include& include : includes) {
        if (Allows(include.from, include.to)) {
            continue;
        }
        if (known.contains({include.from, include.to})) {
            report.crossings.insert({include.from, include.to});
        } else {
            report.wrong.push_back(include.file + ":" + std::to_string(include.line) + ": " + include.from +
                                   " may not include " + include.to);
        }
    }
    return report;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(IncludeGraph, TheSourceTreeIncludesOnlyDownwardOrAlongAKnownCrossing) {
    const fs::path root = fs::path(QUVARDE_TEST_ASSETS).parent_path();
    const std::vector<Include> includes = ReadIncludes(root);
    ASSERT_GT(includes.size(), 1000u) << "the source tree was not found under " << root;
    const Report report = Check(includes, kKnownCrossings);
    EXPECT_TRUE(report.wrong.empty()) << Lines(report.wrong);
    std::vector<std::string> gone;
    for (const auto& [from, to] : kKnownCrossings) {
        if (!report.crossings.contains({from, to})) {
            gone.push_back(from + " -> " + to + " no longer crosses; take it off the known crossings");
        }
    }
    EXPECT_TRUE(gone.empty()) << Lines(gone);
}

TEST(IncludeGraph, APlantedWrongIncludeIsNamedWithItsFileAndLine) {
    const TempFolder root("quvarde-includes");
    const auto put = [&root](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    put("engine/core/Clock.h", "#pragma once\n#include <string>\n");
    put("engine/scene/Scene.h", "#pragma once\n#include \"engine/core/Clock.h\"\n");
    put("engine/scene/Scene.cpp", "#include \"Scene.h\"\n\n  #  include \"engine/ui/Canvas.h\"\n");
    put("engine/render/Renderer.cpp", "#include \"engine/view/Camera.h\"\n");
    put("meta/Player.h", "#include \"engine/scene/Scene.h\"\n#include \"config/lobby/ItemTables.h\"\n");
    put("ui/core/Window.h", "#include \"meta/Player.h\"\n#include <meta/Angled.h>\n");
    put("battle/recipes/Hero.cpp", "#include \"../world/World.h\"\n#include \"battle/rules/Skill.h\"\n");
    put("battle/world/World.h", "#include \"battle/recipes/Hero.h\"\n");

    Report report = Check(ReadIncludes(root), {{"battle/world", "battle/recipes"}});
    std::sort(report.wrong.begin(), report.wrong.end());
    EXPECT_EQ(report.wrong, (std::vector<std::string>{
                                "engine/render/Renderer.cpp:1: engine/render may not include engine/view",
                                "engine/scene/Scene.cpp:3: engine/scene may not include engine/ui"}));
    EXPECT_EQ(report.crossings,
              (std::set<std::pair<std::string, std::string>>{{"battle/world", "battle/recipes"}}));
}

} // namespace
