/*
 * Builds a complete skill-choice window from JSON pieces, shows it in English and then in Chinese,
 * and checks that each text fits its box before saving a picture. Node, Sliced, Label and
 * Localized are the building blocks that DemoLayout puts together; the suite saves the result
 * where DemoWindow's path leads. DemoWindow fills its list from the skill table in OnCreate. The
 * language has to be set before the window is shown, because its texts are filled in then.
 */
#include "UiFixture.h"

#include "engine/platform/Platform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ListView.h"
#include "shell/ConfigMgr.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "support/Screenshot.h"

#include <array>

namespace {

using GameConfig::Enum::TextSheet;

// Builds one layout node. The arguments are taken by value and moved, so a subtree built by an
// inner call is not copied again at each level.
nlohmann::json Node(const std::string& name, nlohmann::json rect, nlohmann::json components,
                    nlohmann::json children = nlohmann::json::array()) {
    return {{"name", name},
            {"rect", std::move(rect)},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

nlohmann::json Sliced(const std::string& sprite, const char* color = "#FFFFFFFF") {
    return {{"type", "Image"},
            {"settings",
             {{"atlas", "SpriteAtlas/Others/UI_Lobby"},
              {"sprite", sprite},
              {"type", "sliced"},
              {"color", color}}}};
}

nlohmann::json Label(const std::string& text, int size, const char* alignment, const char* color,
                     nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json settings = {{"text", text},
                               {"fontSize", size},
                               {"alignment", alignment},
                               {"color", color},
                               {"raycastTarget", false}};
    // Keys in extra win over the defaults above and new ones are added, so one call can set the
    // overflow or the vertical alignment without repeating the rest.
    settings.update(extra);
    return {{"type", "Text"}, {"settings", settings}};
}

// Goes on the same node as a Label, whose Chinese text it translates; the sheet is stored as its
// enum's integer value. Arguments fill numbered placeholders, so the chapter label with "3" reads
// as chapter 3.
nlohmann::json Localized(TextSheet sheet, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json settings = {{"textSheet", static_cast<int>(sheet)}};
    settings.update(extra);
    return {{"type", "LocalzationText"}, {"settings", settings}};
}

// A skill choice as a finished screen would show it: a framed panel, a title plate, a scrolling
// list of skills with wrapped descriptions and buttons, and a chapter note.
nlohmann::json DemoLayout() {
    // The template that the list's callback asks for by the name "Row". Its parts sit side by side
    // around the centre: the icon spans -286 to -186, the texts -165 to 165 and the button 177 to
    // 287, all inside the row's half width of 300.
    nlohmann::json row = Node(
        "Row", Rect(600, 132), {Sliced("row")},
        {Node("m_img_Icon", Rect(100, 100, -236, 0),
              {{{"type", "Image"},
                {"settings",
                 {{"atlas", "SpriteAtlas/Icons/Skill"}, {"sprite", "101"}, {"preserveAspect", true}}}}}),
         Node("m_text_Name", Rect(330, 44, 0, 34), {Label("", 32, "left", "#FFE9B0FF")}),
         Node("m_text_Desc", Rect(330, 64, 0, -18),
              {Label("", 23, "left", "#D2DCF5FF", {{"overflow", "truncate"}, {"verticalAlignment", "top"}})}),
         Node("m_btn_Pick", Rect(110, 64, 232, 0), {Sliced("button"), {{"type", "Button"}}},
              {Node("m_text_Pick", Rect(110, 64),
                    {Label("确定", 28, "center", "#FFFFFFFF", {{"overflow", "shrink"}}),
                     Localized(TextSheet::UI)})})});
    // The row lives under Content, which the ScrollRect names as the part that moves, while the
    // Mask on the list itself cuts off what leaves the 620 x 640 box.
    nlohmann::json list =
        Node("m_tf_List", Rect(620, 640, 0, 130),
             {{{"type", "Mask"}},
              {{"type", "Image"}, {"settings", {{"color", "#00000030"}}}},
              {{"type", "ScrollRect"}, {"settings", {{"content", "Content"}}}},
              {{"type", "ListView"}, {"settings", {{"template", "Row"}, {"spacing", 8}, {"padding", 10}}}}},
             {Node("Content", Rect(620, 0), nlohmann::json::array(), {row})});
    // Placed clear of the list: the note spans -485 to -235 vertically and the list begins at
    // -190. Enlarging either one has to keep that gap.
    nlohmann::json note =
        Node("m_go_Note", Rect(620, 250, 0, -360), {Sliced("row", "#E0E8FFFF")},
             {Node("m_text_Chapter", Rect(560, 50, 0, 80),
                   {Label("第{0}章", 34, "left", "#FFE9B0FF"), Localized(TextSheet::UI, {{"args", {"3"}}})}),
              Node("m_text_Story", Rect(560, 110, 0, -20),
                   {Label("亡灵在墓园中苏醒，别让巫妖逃脱。", 30, "left", "#FFFFFFFF",
                          {{"verticalAlignment", "top"}}),
                    Localized(TextSheet::Common)}),
              Node("m_btn_Start", Rect(220, 72, 180, -95), {Sliced("title")},
                   {Node("m_text_Start", Rect(220, 72),
                         {Label("开始", 32, "center", "#3A2000FF"), Localized(TextSheet::UI)})})});
    // The title plate is centred at 560 and 96 high, so it reaches 608, while the panel ends at
    // 580: the plate stands 28 units above the panel's top edge.
    nlohmann::json panel =
        Node("Main", Rect(680, 1160, 0, -20), {Sliced("panel")},
             {Node("m_go_Title", Rect(440, 96, 0, 560), {Sliced("title")},
                   {Node("m_text_Title", Rect(400, 96),
                         {Label("选择技能", 40, "center", "#3A2000FF"), Localized(TextSheet::UI)})}),
              list, note});
    // The root is stretched over the whole screen by its anchors, and so is the backdrop, while
    // the panel keeps its fixed size.
    return {{"name", "DemoWindow"},
            {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
            {"components", {{{"type", "Canvas"}}}},
            {"children",
             {Node("m_img_Backdrop", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                   {{{"type", "Image"}, {"settings", {{"color", "#121829FF"}}}}}),
              panel}}};
}

// Name and description are the Chinese source texts and are passed to the localization as they
// stand; the icon is a sprite name in the skill atlas.
struct Skill {
    const char* icon;
    const char* name;
    const char* desc;
};
// Eight rows of 132 with gaps of 8 need 1112 units, far more than the list's 640, so the demo
// really scrolls.
constexpr std::array<Skill, 8> kSkills{{
    {"101", "手枪", "向最近的敌人射击。"},
    {"102", "霰弹枪", "向前方扇形喷射弹丸。"},
    {"103", "能量枪", "连续发射穿透光弹，打空后充能。"},
    {"201", "守护法球", "法球环绕自身，伤害接触的敌人。"},
    {"202", "闪电", "召唤闪电劈向随机敌人。"},
    {"203", "回旋镖", "掷出回旋镖，落地时碎裂四散。"},
    {"204", "烈焰", "火焰螺旋向外扩散。"},
    {"205", "守护灵", "召唤守护灵跟随你攻击。"},
}};

class DemoWindow : public UIWindow {
public:
    // Only the folder; together with the class name it leads to Prefab/UI/Test/DemoWindow, the
    // layout the suite saves. Renaming the class means renaming that file too.
    std::string UIPath() const override { return "Test/"; }
    void OnCreate() override {
        m_list = FindChildComponent<engine::ListView>("Main/m_tf_List");
        // The callback captures nothing and reads only the constant table, so it stays valid
        // however long the list keeps it.
        m_list->Init(static_cast<int>(kSkills.size()), [](engine::ListView& list, int index) {
            // Rows come from the list and not from the scene, and icon, name and description are
            // all set for each index, so nothing depends on what a row showed before.
            engine::SceneObject* row = list.NewItem("Row");
            const Skill& skill = kSkills[static_cast<size_t>(index)];
            row->Find("m_img_Icon")
                ->GetComponent<engine::UiImage>()
                ->SetSprite(engine::Assets::Instance().LoadSprite("SpriteAtlas/Icons/Skill", skill.icon));
            LocalizationExtensoin::SetLocalText(*row->Find("m_text_Name")->GetComponent<engine::Text>(),
                                                skill.name, TextSheet::Common);
            LocalizationExtensoin::SetLocalText(*row->Find("m_text_Desc")->GetComponent<engine::Text>(),
                                                skill.desc, TextSheet::Common);
            return row;
        });
    }
    engine::ListView* m_list = nullptr;
};

class DemoWindowTest : public UiTest {
protected:
    static void SetUpTestSuite() {
        namespace fs = std::filesystem;
        for (const char* folder : {"Art", "Text"}) {
            // The assets root is shared by all suites of the process, and a recursive copy fails
            // on files that already exist, so the old folder is removed first.
            fs::remove_all(TestAssetsRoot() / folder);
            fs::copy(fs::path(QUVARDE_TEST_ASSETS) / folder, TestAssetsRoot() / folder,
                     fs::copy_options::recursive);
        }
        // One layout serves both languages, so it is saved once for the suite.
        WriteLayout("Prefab/UI/Test/DemoWindow", DemoLayout());
    }
    void SetUp() override {
        UiTest::SetUp();
        ConfigMgr::Instance().Active();
        // A failed assertion in SetUp keeps the test body from running, so no window is shown
        // without a renderer behind it.
        ASSERT_TRUE(engine::StartPlatform({engine::Backend::Offscreen, 540, 960, "test"}));
    }
    void TearDown() override {
        // The base TearDown releases the windows first, while the platform, the texts and the
        // tables are still up; those follow in turn.
        UiTest::TearDown();
        engine::StopPlatform();
        LocalizationMgr::Instance().Release();
        ConfigMgr::Instance().Release();
    }
    // Shows the window in a language and writes its picture; every text must fit its box.
    void ShowIn(DeviceLanguage language, const std::string& picture) {
        // The language is chosen before Active runs, and both are called for each picture, the
        // second time on a manager that is already active.
        LocalizationMgr::Instance().SetDeviceLanguage(language);
        LocalizationMgr::Instance().Active();
        DemoWindow* window = UIMgr::Instance().ShowWindow<DemoWindow>();
        ASSERT_NE(window, nullptr);
        // Two frames run before sizes are read, so the window and its list have been through the
        // frame loop.
        Frames(2);
        std::vector<engine::Text*> texts;
        window->gameObject()->GetComponentsInChildren(texts);
        for (engine::Text* text : texts) {
            const auto& block = text->Layout();
            const glm::vec2 box = text->Rect()->Size();
            // One unit of slack absorbs rounding in the measured text; anything wider or higher is
            // reported with the text itself.
            EXPECT_LE(block.size.x, box.x + 1.0f) << text->GetText();
            EXPECT_LE(block.size.y, box.y + 1.0f) << text->GetText();
        }
        // Four rows with their gaps take 552 units, which fit in the 640 of the list even with the
        // padding of 10.
        EXPECT_GE(window->m_list->ShownIndices().size(), 4u);
        const engine::Image shot =
            testsupport::RenderAndCapture(std::string(QUVARDE_BINARY_DIR) + "/" + picture);
        EXPECT_EQ(shot.width, 540);
    }
};

TEST_F(DemoWindowTest, SkillChoiceInEnglishAndChinese) {
    ShowIn(DeviceLanguage::English, "ui_demo_en.png");
    auto* title = UIMgr::Instance().GetWindow<DemoWindow>()->FindChildComponent<engine::Text>(
        "Main/m_go_Title/m_text_Title");
    // The layout holds the Chinese title, so the English one proves that the text was translated
    // and not just shown as written.
    EXPECT_EQ(title->GetText(), "Choose a skill");
    UIMgr::Instance().CloseWindow<DemoWindow>();
    // The frame runs the Destroy phase, where the fixture's hook flushes destroyed objects before
    // the window is shown again.
    Frames(1);
    ShowIn(DeviceLanguage::ChineseSimplified, "ui_demo_zh.png");
}

} // namespace
