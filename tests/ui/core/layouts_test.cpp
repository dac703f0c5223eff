#include "battle/recipes/BattleAssembly.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "shell/LocalizationText.h"
#include "ui/LayoutCheck.h"
#include "ui/core/InterfaceComponents.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Template paths as the loader names them: relative to "Templates/", without ".json".
std::vector<std::string> ShippedTemplates() {
    std::vector<std::string> paths;
    const fs::path root = fs::path(QUVARDE_TEST_ASSETS) / "Templates";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            paths.push_back(fs::relative(entry.path(), root).replace_extension().generic_string());
        }
    }
    return paths;
}

bool IsInterfaceLayout(const std::string& path) {
    return path == "UIRoot" || path == "ModalSprite" || path.starts_with("Prefab/UI/");
}

class ShippedLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        RegisterBattleAssembly();
        LocalzationText::Register(engine::ComponentRegistry::Instance());
        RegisterInterfaceComponents(engine::ComponentRegistry::Instance());
    }
    void TearDown() override { engine::Scene::Main().Clear(); }
};

TEST_F(ShippedLayouts, EveryTemplateLoadsAndInterfaceLayoutsBuildCleanly) {
    const auto paths = ShippedTemplates();
    for (const char* needed : {"UIRoot", "ModalSprite", "Prefab/UI/Lobby/View/UILayer"}) {
        EXPECT_NE(std::find(paths.begin(), paths.end(), needed), paths.end()) << needed;
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        engine::log::Capture logs;
        ASSERT_NE(engine::Assets::Instance().LoadTemplate(path), nullptr);
        if (IsInterfaceLayout(path)) {
            ASSERT_NE(InstantiateLayout(path, nullptr), nullptr);
            EXPECT_EQ(logs.Count(engine::log::Level::Error, ""), 0);
        }
    }
}

TEST_F(ShippedLayouts, EveryInterfaceLayoutHasDeclaredBindingsThatResolve) {
    EXPECT_EQ(CheckLayoutBindings(QUVARDE_TEST_ASSETS), std::vector<std::string>{});
}

TEST_F(ShippedLayouts, ABrokenBindingIsReported) {
    engine::SceneObject* root = InstantiateLayout("UIRoot", nullptr);
    ASSERT_NE(root, nullptr);
    engine::Scene::Main().Create("m_btn_Fake", root);
    const std::vector<UIBinding> bindings{{"Canvas", BindKind::Rect},
                                          {"Camera", BindKind::Object},
                                          {"Missing/m_img_Icon", BindKind::Image},
                                          {"m_btn_Fake", BindKind::Button},
                                          {"Canvas", BindKind::ListView}};
    EXPECT_EQ(UIBindings::Check(*root, bindings),
              (std::vector<std::string>{"Missing/m_img_Icon: no such child", "m_btn_Fake: has no button",
                                        "Canvas: has no list view"}));
}

} // namespace
