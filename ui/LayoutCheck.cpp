/*
 * Builds interface layouts in the main scene, compares them with what the code expects of them and
 * destroys them again. The binding check works from the declared tables: it resolves each class's
 * bindings in its layout, then those of the cells placed there, and finally looks for template
 * files that no table names. The text check works from the template files and looks up each
 * translated key. Both return their faults as lines of text and carry on after a layout that does
 * not build.
 */
#include "ui/LayoutCheck.h"

#include "engine/scene/Scene.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "ui/battle/BattleBindings.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/lobby/LobbyBindings.h"

#include <algorithm>
#include <set>

namespace {

namespace fs = std::filesystem;

// Templates outside these names are ignored by both checks, so they need neither a binding class
// nor text rows.
bool IsInterfaceLayout(const std::string& path) {
    return path == "UIRoot" || path == "ModalSprite" || path.starts_with("Prefab/UI/");
}

// Template paths as the loader names them: relative to "Templates/", without ".json".
std::vector<std::string> InterfaceLayouts(const fs::path& assetsRoot) {
    std::vector<std::string> paths;
    const fs::path root = assetsRoot / "Templates";
    std::error_code error;
    // The error code overloads keep a missing or unreadable folder from throwing; the walk just
    // ends with the paths found so far.
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!entry->is_regular_file() || entry->path().extension() != ".json")
            continue;
        // "Templates/Prefab/UI/A.json" becomes "Prefab/UI/A". The generic form has forward slashes
        // on every platform, which the prefix test and the comparison with the tables' layout
        // names rely on.
        std::string path = fs::relative(entry->path(), root).replace_extension().generic_string();
        if (IsInterfaceLayout(path))
            paths.push_back(std::move(path));
    }
    // Directory order is unspecified; sorting keeps the fault lines in the same order from run to
    // run.
    std::ranges::sort(paths);
    return paths;
}

// The path of `object` below `root`, for a fault line.
std::string PathBelow(const engine::SceneObject& root, const engine::SceneObject& object) {
    const std::string path = object.Path();
    const std::string base = root.Path();
    // The extra 1 skips the separator: "UIRoot/a/b" below "UIRoot" gives "a/b". Equal paths mean
    // the object is the root itself.
    return path.size() > base.size() ? path.substr(base.size() + 1) : "the root";
}

// Tries every declared cell table on the layout, not just those of one class, so the cells must
// have been declared before. A cell placed several times is counted and checked at each place.
void CheckCells(const engine::SceneObject& root, const std::string& where, LayoutCheckReport& report) {
    for (const UICellTable& cell : UIBindings::Cells()) {
        for (const engine::SceneObject* placed : cell.placedIn(root)) {
            ++report.cells;
            report.paths += static_cast<int>(cell.bindings.size());
            for (const std::string& fault : UIBindings::Check(*placed, cell.bindings))
                report.faults.push_back(where + ": " + cell.owner + " at " + PathBelow(root, *placed) + ": " +
                                        fault);
        }
    }
}

} // namespace

// Counts classes, not layouts: two classes on one layout add 2 to the windows, but its cells are
// counted once.
LayoutCheckReport CheckLayoutBindings(const std::vector<UIBindingTable>& tables) {
    LayoutCheckReport report;
    std::set<std::string> cellsChecked;
    for (const UIBindingTable& table : tables) {
        const std::string where = table.owner + " on " + table.layout;
        engine::SceneObject* root = InstantiateLayout(table.layout, nullptr);
        if (root == nullptr) {
            report.faults.push_back(where + ": the layout does not build");
            // Skips the counters as well, so the report's totals cover only layouts that were
            // really built.
            continue;
        }
        ++report.windows;
        report.paths += static_cast<int>(table.bindings.size());
        for (const std::string& fault : UIBindings::Check(*root, table.bindings))
            report.faults.push_back(where + ": " + fault);
        // Classes that share a layout share its cells: they are checked once.
        if (cellsChecked.insert(table.layout).second)
            CheckCells(*root, where, report);
        // The faults are strings of their own, so nothing in the report points into the destroyed
        // layout.
        engine::Scene::Main().Destroy(root);
    }
    return report;
}

LayoutCheckReport CheckLayoutBindings(const fs::path& assetsRoot) {
    // These calls must come before the tables are read below, since the check sees only what has
    // been declared. The cell check reads the same registry.
    DeclareCoreBindings();
    DeclareBattleBindings();
    DeclareLobbyBindings();
    DeclareDialogBindings();
    const auto& tables = UIBindings::All();
    LayoutCheckReport report = CheckLayoutBindings(tables);
    for (const std::string& path : InterfaceLayouts(assetsRoot)) {
        // Catches the opposite gap: a template that exists while no table names it, which the walk
        // over the tables cannot notice.
        if (std::ranges::none_of(tables, [&](const UIBindingTable& table) { return table.layout == path; }))
            report.faults.push_back(path + ": no class declares what it binds");
    }
    return report;
}

std::vector<std::string> CheckLayoutTexts(const fs::path& assetsRoot) {
    LocalizationMgr& localization = LocalizationMgr::Instance();
    // Kept for the restore at the end. The language is shared state, so any return added in
    // between must restore it too.
    const DeviceLanguage language = localization.Language();
    // Every key is simplified Chinese, so an English lookup that gives the key back found no row.
    localization.SetLanguage(LocalizationMgr::en);
    std::vector<std::string> faults;
    for (const std::string& path : InterfaceLayouts(assetsRoot)) {
        engine::SceneObject* root = InstantiateLayout(path, nullptr);
        // Not a fault here; the binding check reports a layout that does not build if a class
        // binds it.
        if (root == nullptr)
            continue;
        std::vector<LocalzationText*> texts;
        root->GetComponentsInChildren(texts, true);
        for (const LocalzationText* text : texts) {
            const std::string& key = text->Key();
            // Texts that are not translated automatically, have no key or take arguments are
            // passed over; the rest are looked up in their own sheet.
            if (text->autoTranslate && !key.empty() && text->Args().empty() &&
                localization.GetText(key, text->textSheet) == key)
                faults.push_back(path + ": \"" + key + "\" on " + text->Owner()->Name() +
                                 " has no row in its sheet");
        }
        engine::Scene::Main().Destroy(root);
    }
    localization.SetLanguage(language);
    return faults;
}
