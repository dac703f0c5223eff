/*
 * Builds text labels in the main scene and checks that they show the right language and follow
 * later changes. Some labels get their localisation from a layout, others from calls in code. Both
 * kinds depend on the shared localisation manager, which has to be active before a label is filled
 * and which refreshes the labels when its language changes.
 */
#include "engine/assets/Assets.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "shell/ConfigMgr.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"

#include <gtest/gtest.h>

namespace {

using GameConfig::Enum::TextSheet;

class LocalizedLabels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        ConfigMgr::Instance().Active();
    }
    static void TearDownTestSuite() { ConfigMgr::Instance().Release(); }
    // Each test starts in English, so a translated label differs visibly from its Chinese key.
    void SetUp() override {
        LocalizationMgr& manager = LocalizationMgr::Instance();
        manager.SetDeviceLanguage(DeviceLanguage::English);
        manager.Active();
    }
    void TearDown() override {
        // Labels are destroyed before the manager they take their texts from is released.
        engine::Scene::Main().Clear();
        LocalizationMgr::Instance().Release();
    }
    // A layout of labels, each with its text and its localisation settings.
    engine::SceneObject* Build(const std::vector<std::pair<std::string, nlohmann::json>>& labels) {
        nlohmann::json children = nlohmann::json::array();
        // The index goes into the object's name, which is how TextOf finds the label again.
        for (size_t i = 0; i < labels.size(); ++i) {
            children.push_back({{"name", "m_text_" + std::to_string(i)},
                                {"rect", nlohmann::json::object()},
                                {"components",
                                 {{{"type", "Text"}, {"settings", {{"text", labels[i].first}}}},
                                  {{"type", "LocalzationText"}, {"settings", labels[i].second}}}}});
        }
        const auto layout =
            engine::ParseObjectTemplate({{"name", "Labels"}, {"children", children}}, "Test/Labels");
        // A layout that can't be parsed gives null, which callers check before reading labels.
        return layout ? engine::Scene::Main().Instantiate(*layout) : nullptr;
    }
    // The index must belong to a label passed to Build, as the object and its Text component are
    // used without a check.
    static std::string TextOf(engine::SceneObject* root, int index) {
        return root->Find("m_text_" + std::to_string(index))->GetComponent<engine::Text>()->GetText();
    }
};

TEST_F(LocalizedLabels, LabelsFillInTheLanguageAndRefillWhenItChanges) {
    // The four labels cover the ways to set one up: own text as key with a named sheet,
    // translation switched off, a separate key with an argument and a numbered sheet, and no
    // settings at all, which still translates.
    engine::SceneObject* root = Build({
        {"确定", {{"textSheet", "UI"}}},
        {"确定", {{"textSheet", "UI"}, {"autoTranslate", false}}},
        {"", {{"textSheet", 1}, {"key", "第{0}章"}, {"args", {"3"}}}},
        {"手枪", nlohmann::json::object()},
    });
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TextOf(root, 0), "OK");
    EXPECT_EQ(TextOf(root, 1), "确定") << "a label that does not translate keeps its text";
    EXPECT_EQ(TextOf(root, 2), "Chapter 3");
    EXPECT_EQ(TextOf(root, 3), "Pistol");

    // Nothing is called on the labels themselves: the change of language alone refills them.
    LocalizationMgr::Instance().SetLanguage(DeviceLanguage::ChineseTraditional);
    EXPECT_EQ(TextOf(root, 0), "確定");
    // The argument is kept with the key, so 3 is put into the new language's pattern as well.
    EXPECT_EQ(TextOf(root, 2), "第3章");
    EXPECT_EQ(TextOf(root, 3), "手槍");
    LocalizationMgr::Instance().SetLanguage(DeviceLanguage::ChineseSimplified);
    // Works because the label remembers its key. The text shown before, first "OK" and then the
    // traditional form, would not serve for the lookup.
    EXPECT_EQ(TextOf(root, 0), "确定");
    EXPECT_EQ(TextOf(root, 1), "确定");
}

TEST_F(LocalizedLabels, TextsSetFromCodeRefillToo) {
    // This object comes from no layout and gets only a Text component here, so the calls below
    // have to set up the refilling.
    engine::SceneObject* label = engine::Scene::Main().Create("m_text_Title");
    engine::Text* text = label->AddComponent<engine::Text>();
    LocalizationExtensoin::SetLocalTextFormat(*text, "第{0}章", TextSheet::UI, {"7"});
    EXPECT_EQ(text->GetText(), "Chapter 7");
    // Replaces the earlier key together with its argument.
    LocalizationExtensoin::SetLocalText(*text, "暂停", TextSheet::UI);
    EXPECT_EQ(text->GetText(), "Pause");
    LocalizationMgr::Instance().SetLanguage(DeviceLanguage::ChineseTraditional);
    // The last key set is the one refilled. Had the chapter pattern still been attached, it would
    // have come back here.
    EXPECT_EQ(text->GetText(), "暫停");
}

} // namespace
