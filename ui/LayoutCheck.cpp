#include "ui/LayoutCheck.h"

#include "engine/scene/Scene.h"
#include "ui/battle/BattleBindings.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/lobby/LobbyBindings.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;

bool IsInterfaceLayout(const std::string& path) {
    return path == "UIRoot" || path == "ModalSprite" || path.starts_with("Prefab/UI/");
}

// Template paths as the loader names them: relative to "Templates/", without ".json".
std::vector<std::string> InterfaceLayouts(const fs::path& assetsRoot) {
    std::vector<std::string> paths;
    const fs::path root = assetsRoot / "Templates";
    std::error_code error;
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!entry->is_regular_file() || entry->path().extension() != ".json")
            continue;
        std::string path = fs::relative(entry->path(), root).replace_extension().generic_string();
        if (IsInterfaceLayout(path))
            paths.push_back(std::move(path));
    }
    std::ranges::sort(paths);
    return paths;
}

} // namespace

LayoutCheckReport CheckLayoutBindings(const std::vector<UIBindingTable>& tables) {
    LayoutCheckReport report;
    for (const UIBindingTable& table : tables) {
        engine::SceneObject* root = InstantiateLayout(table.layout, nullptr);
        if (root == nullptr) {
            report.faults.push_back(table.owner + " on " + table.layout + ": the layout does not build");
            continue;
        }
        ++report.windows;
        report.paths += static_cast<int>(table.bindings.size());
        for (const std::string& fault : UIBindings::Check(*root, table.bindings))
            report.faults.push_back(table.owner + " on " + table.layout + ": " + fault);
        engine::Scene::Main().Destroy(root);
    }
    return report;
}

LayoutCheckReport CheckLayoutBindings(const fs::path& assetsRoot) {
    DeclareCoreBindings();
    DeclareBattleBindings();
    DeclareLobbyBindings();
    DeclareDialogBindings();
    const auto& tables = UIBindings::All();
    LayoutCheckReport report = CheckLayoutBindings(tables);
    for (const std::string& path : InterfaceLayouts(assetsRoot)) {
        if (std::ranges::none_of(tables, [&](const UIBindingTable& table) { return table.layout == path; }))
            report.faults.push_back(path + ": no class declares what it binds");
    }
    return report;
}
