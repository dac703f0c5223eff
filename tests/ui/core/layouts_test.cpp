/*
 * Checks the shipped layout templates against the code that uses them. The tests walk the asset
 * folder, load or build what they find, and compare declared child paths and components with the
 * real objects. Two further tests break something on purpose, a renamed child and a missing
 * component, to prove that the checks can fail and name the right path. Component types must be
 * registered and the asset root set before a layout is built, which the fixture does; a test that
 * moves the root has to move it back.
 */
#include "battle/recipes/BattleAssembly.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "shell/LocalizationText.h"
#include "support/TempFolder.h"
#include "ui/LayoutCheck.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/InterfaceComponents.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"
#include "ui/dialogs/ConfirmBuyPropView.h"
#include "ui/dialogs/EnegryBuyingView.h"
#include "ui/lobby/ChallengeWidget.h"
#include "ui/lobby/TalentWidget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

namespace fs = std::filesystem;

// Template paths as the loader names them: relative to "Templates/", without ".json".
std::vector<std::string> ShippedTemplates() {
    std::vector<std::string> paths;
    const fs::path root = fs::path(QUVARDE_TEST_ASSETS) / "Templates";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            // "Templates/Prefab/UI/A.json" becomes "Prefab/UI/A". The generic form has forward
            // slashes on every platform, which the prefix test in IsInterfaceLayout depends on.
            paths.push_back(fs::relative(entry.path(), root).replace_extension().generic_string());
        }
    }
    return paths;
}

// Decides which templates are also built as interface; the others are just loaded.
bool IsInterfaceLayout(const std::string& path) {
    return path == "UIRoot" || path == "ModalSprite" || path.starts_with("Prefab/UI/");
}

// Points the assets at the shipped folder and registers the component types that layouts name,
// before a test builds one.
class ShippedLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        RegisterBattleAssembly();
        LocalzationText::Register(engine::ComponentRegistry::Instance());
        RegisterInterfaceComponents(engine::ComponentRegistry::Instance());
    }
    // Tests leave the layouts they built in the main scene; clearing it keeps them out of the next
    // test.
    void TearDown() override { engine::Scene::Main().Clear(); }
};

TEST_F(ShippedLayouts, EveryTemplateLoadsAndInterfaceLayoutsBuildCleanly) {
    const auto paths = ShippedTemplates();
    // Guards against a walk that finds too little: over an empty list the loop below would pass
    // without checking anything.
    for (const char* needed : {"UIRoot", "ModalSprite", "Prefab/UI/Lobby/View/UILayer"}) {
        EXPECT_NE(std::find(paths.begin(), paths.end(), needed), paths.end()) << needed;
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // A fresh capture for each template, so an error is counted against the path that caused
        // it.
        engine::log::Capture logs;
        ASSERT_NE(engine::Assets::Instance().LoadTemplate(path), nullptr);
        if (IsInterfaceLayout(path)) {
            ASSERT_NE(InstantiateLayout(path, nullptr), nullptr);
            EXPECT_EQ(logs.Count(engine::log::Level::Error, ""), 0);
        }
    }
}

TEST_F(ShippedLayouts, EveryInterfaceLayoutHasDeclaredBindingsThatResolve) {
    const LayoutCheckReport report = CheckLayoutBindings(QUVARDE_TEST_ASSETS);
    std::cout << "layout bindings: checked " << report.windows << " windows, " << report.cells
              << " item cells, " << report.paths << " paths\n";
    // Also written to the test's result file, where the coverage can be compared between runs.
    RecordProperty("windows", report.windows);
    RecordProperty("cells", report.cells);
    RecordProperty("paths", report.paths);
    EXPECT_EQ(report.faults, std::vector<std::string>{});
    // One window for each declared table: a table that was skipped would otherwise go unnoticed.
    EXPECT_EQ(report.windows, static_cast<int>(UIBindings::All().size()));
    EXPECT_GT(report.cells, 0);
    int declared = 0;
    for (const UIBindingTable& table : UIBindings::All())
        declared += static_cast<int>(table.bindings.size());
    // Every placed item cell is checked with all the paths of EquipmentItem on top of the windows'
    // own. With 100 declared paths, 3 cells and 20 paths a cell, the report must say 160.
    EXPECT_EQ(report.paths,
              declared + report.cells * static_cast<int>(UIBindings::Paths<EquipmentItem>().size()));
}

TEST_F(ShippedLayouts, EveryScrollViewTakesADragAnywhereInItsViewport) {
    // Rows whose text and pictures take no presses leave a drag that starts on them to what lies
    // under them: the viewport must catch it, or the list scrolls only from its buttons.
    std::vector<std::string> deaf;
    for (const std::string& path : ShippedTemplates()) {
        if (!IsInterfaceLayout(path))
            continue;
        engine::SceneObject* root = InstantiateLayout(path, nullptr);
        ASSERT_NE(root, nullptr) << path;
        std::vector<engine::ScrollRect*> scrolls;
        root->GetComponentsInChildren(scrolls, true);
        for (const engine::ScrollRect* scroll : scrolls) {
            const engine::RectTransform* viewport = scroll->Viewport();
            const engine::Graphic* graphic =
                viewport == nullptr ? nullptr : viewport->Owner()->GetComponent<engine::Graphic>();
            // No viewport, a viewport without a graphic and a graphic that ignores touches all
            // have the same effect, so they are reported alike.
            if (graphic == nullptr || !graphic->RaycastTarget())
                deaf.push_back(path + ": " + scroll->Owner()->Path());
        }
    }
    EXPECT_EQ(deaf, std::vector<std::string>{});
}

TEST_F(ShippedLayouts, APathRenamedInALayoutFailsTheCheck) {
    // A window's own child, a numbered child of a row template, a part of a row's nested track, a part
    // of an item cell that a window's layout places.
    EquipmentItem::DeclareBindings();
    // name is the object renamed in the layout's text, fault the path that the report must give
    // for it.
    const struct {
        UIBindingTable table;
        std::string name;
        std::string fault;
    } cases[] = {
        {{"EnegryBuyingView", "Prefab/UI/Lobby/View/EnegryBuyingView",
          UIBindings::Paths<GameUI::EnegryBuyingView>()},
         "m_text_Title",
         "Main/TopPanel/m_text_Title"},
        {{"ChallengeWidget", GameUI::ChallengeWidget::kLayoutPath,
          UIBindings::Paths<GameUI::ChallengeWidget>()},
         "Star2",
         "Viewport/Content/Item/RankGroup/Rank0/Star2"},
        {{"TalentWidget", GameUI::TalentWidget::kLayoutPath, UIBindings::Paths<GameUI::TalentWidget>()},
         "EntryTxt",
         "Viewport/m_tf_Content/Item/Normal/Anim/Node/EntryTxt"},
        {{"ConfirmBuyPropView", "Prefab/UI/Lobby/View/ConfirmBuyPropView",
          UIBindings::Paths<GameUI::ConfirmBuyPropView>()},
         "CountTxt",
         "EquipmentItem at Main/CenterPanel/ItemPanel/m_tf_GetItem: CountTxt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.owner);
        const std::string& layout = c.table.layout;
        std::string text = ReadBytes(fs::path(QUVARDE_TEST_ASSETS) / "Templates" / (layout + ".json"));
        // The quotes make the match cover a whole name: "Star2" must not hit a longer name that
        // begins with it. Only the first occurrence is replaced, so that one has to be the bound
        // child.
        const std::string name = "\"" + c.name + "\"";
        ASSERT_NE(text.find(name), std::string::npos);
        text.replace(text.find(name), name.size(), "\"Renamed\"");
        TempFolder assets("renamed_layout");
        fs::create_directories((assets / "Templates" / layout).parent_path());
        WriteBytes(assets / "Templates" / (layout + ".json"), text);

        // The untouched layout goes first: it shows that the table is sound and gives the path
        // count to compare with.
        const LayoutCheckReport shipped = CheckLayoutBindings({c.table});
        EXPECT_EQ(shipped.faults, std::vector<std::string>{});
        // The copy has the layout only: its missing art is logged, and beside the point here.
        engine::log::Capture artErrors;
        engine::Assets::Instance().SetRoot(assets.Path());
        const LayoutCheckReport renamed = CheckLayoutBindings({c.table});
        // Restored at once, because the next case checks the shipped layout again and the
        // temporary folder ends with this pass.
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        EXPECT_EQ(renamed.faults, std::vector<std::string>{c.table.owner + " on " + layout + ": " + c.fault +
                                                           ": no such child"});
        EXPECT_EQ(renamed.windows, 1);
        // Equal counts mean the check went on past the broken path and did not stop at it.
        EXPECT_EQ(renamed.paths, shipped.paths);
        EXPECT_GT(renamed.paths, 1);
    }
}

TEST_F(ShippedLayouts, ABrokenBindingIsReported) {
    engine::SceneObject* root = InstantiateLayout("UIRoot", nullptr);
    ASSERT_NE(root, nullptr);
    // Carries a button's name but no button component, so the path resolves and the kind does not.
    engine::Scene::Main().Create("m_btn_Fake", root);
    const std::vector<UIBinding> bindings{{"Canvas", BindKind::Rect},
                                          {"Camera", BindKind::Object},
                                          {"Missing/m_img_Icon", BindKind::Image},
                                          {"m_btn_Fake", BindKind::Button},
                                          {"Canvas", BindKind::ListView}};
    // "Canvas" is bound twice, as a rect, which passes, and as a list view, which fails. Faults
    // follow the order of the bindings, and good ones add no text.
    EXPECT_EQ(UIBindings::Check(*root, bindings),
              (std::vector<std::string>{"Missing/m_img_Icon: no such child", "m_btn_Fake: has no button",
                                        "Canvas: has no list view"}));
}

} // namespace
