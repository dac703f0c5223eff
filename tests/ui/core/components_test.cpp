/*
 * Drives the reusable interface components directly: button feedback, price and video buttons, the
 * partly coloured circle, sorting orders, a position tween and the safe-area adapter. Button tests
 * get their object from MakeButton, which saves a layout and instantiates it, then send pointer
 * events or clicks and let frames pass. Message tips are caught in the fixture's list instead of
 * being shown, so a refused click can be checked by the tip it raised.
 */
#include "DialogFixture.h"

#include "engine/ui/Controls.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/SpriteRenderer.h"
#include "ui/core/ButtonEffect.h"
#include "ui/core/ButtonExtension.h"
#include "ui/core/CircleImage.h"
#include "ui/core/RewardButtons.h"
#include "ui/core/TweenUtil.h"
#include "ui/core/UIEffectDepth.h"
#include "ui/core/UINotchAdapter.h"
#include "ui/core/UIWindowWidget.h"

namespace {

class ComponentTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // This must follow the base SetUp, which resets all links and would drop the callback. The
        // callback holds this fixture, and the base TearDown clears the links again before the
        // fixture dies.
        GameModule::Links().showMessageTip = [this](GameModule::MessageTip tip) { tips.push_back(tip); };
    }
    // A button with a label, built the way layouts build one: components first, then awake.
    static engine::SceneObject* MakeButton(const nlohmann::json& extra = nlohmann::json::array()) {
        nlohmann::json components = {{{"type", "Image"}}, {{"type", "Button"}}, {{"type", "ButtonEffect"}}};
        for (const auto& component : extra) {
            // Extras follow the Image, Button and ButtonEffect entries, so a PropBtton or
            // AdsButton is listed after the button it works with.
            components.push_back(component);
        }
        nlohmann::json label = {
            {"name", "Label"}, {"rect", Rect(200, 80)}, {"components", {{{"type", "Text"}}}}};
        nlohmann::json layout = {{"name", "Button"}, {"rect", Rect(200, 80)}, {"components", components}};
        layout["children"] = nlohmann::json::array({label});
        WriteLayout("Prefab/UI/Test/ButtonLayout", layout);
        return InstantiateLayout("Prefab/UI/Test/ButtonLayout", UIMgr::Instance().HighTipLayer());
    }
    std::vector<GameModule::MessageTip> tips;
};

TEST_F(ComponentTest, APressedButtonShrinksAndComesBackToExactlyItsScale) {
    engine::SceneObject* go = MakeButton();
    go->SetLocalScale({1.5f, 1.5f, 1.0f});
    auto* effect = go->GetComponent<ButtonEffect>();
    // The object's scale was changed after the button was built, so the effect is told its new
    // resting scale; the press and the return are both measured from it.
    effect->scale = go->LocalScale();
    effect->OnPointerDown({});
    Frames(3);
    EXPECT_LT(go->LocalScale().x, 1.5f);
    Frames(10);
    // Thirteen frames after the press, about 0.22 s, the shrink has ended at nine tenths of the
    // resting scale: 1.5 x 0.9 = 1.35.
    EXPECT_FLOAT_EQ(go->LocalScale().x, 1.35f);
    effect->OnPointerUp({});
    Frames(12);
    // Compared without tolerance over all three axes, so repeated presses cannot let the scale
    // drift.
    EXPECT_EQ(go->LocalScale(), glm::vec3(1.5f, 1.5f, 1.0f));
}

TEST_F(ComponentTest, ASwitchedOffButtonIsGreyAndItsPressNeitherShrinksNorRunsOn) {
    engine::SceneObject* go = MakeButton();
    auto* button = go->GetComponent<engine::Button>();
    auto* effect = go->GetComponent<ButtonEffect>();
    effect->OnPointerDown({});
    Frames(2);
    // Switched off two frames into the shrink, when the press tween is still running and could
    // otherwise go on to change the scale.
    ButtonExtension::SetButtonInteractable(button, false);
    Frames(10);
    EXPECT_EQ(go->LocalScale(), glm::vec3(1.0f)) << "the running press tween ended with the switch-off";
    EXPECT_FALSE(button->Interactable());
    EXPECT_EQ(go->Find("Label")->GetComponent<engine::Text>()->GetMaterial(), ButtonExtension::GetGrayMat());
    effect->OnPointerDown({});
    Frames(10);
    EXPECT_EQ(go->LocalScale(), glm::vec3(1.0f));
    ButtonExtension::SetButtonInteractable(button, true);
    EXPECT_TRUE(button->Interactable());
    EXPECT_TRUE(effect->Enabled());
    // Switching on again takes the grey material off, leaving the image with no material of its
    // own.
    EXPECT_EQ(go->GetComponent<engine::UiImage>()->GetMaterial(), nullptr);
}

TEST_F(ComponentTest, APropButtonPaysOnlyWhatThePlayerHas) {
    engine::SceneObject* go = MakeButton({{{"type", "PropBtton"},
                                           {"settings",
                                            {{"prize", 100},
                                             {"defaultProp", 1001002},
                                             {"prizeText", "Label"},
                                             {"prizeColorEnough", "#00FF00FF"},
                                             {"prizeColorNotEnough", "#FF0000FF"}}}}});
    // One coin short of the price of 100, so the label has to take the not-enough colour and a
    // click must neither pay nor reward.
    Player().GoldCoin().SetValue(99, GameModule::ChangeReason::Normal);
    auto* prop = go->GetComponent<PropBtton>();
    prop->SetPropPerice(100, 1001002);
    auto* label = go->Find("Label")->GetComponent<engine::Text>();
    EXPECT_EQ(label->GetText(), "x100");
    EXPECT_EQ(label->GetColor(), (engine::Color{1, 0, 0, 1}));
    int rewards = 0;
    prop->AddRewardAction([&] { ++rewards; });
    go->GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(rewards, 0);
    EXPECT_FLOAT_EQ(Player().GoldCoin().Value(), 99.0f);
    // The refused click left the gold at 99 and raised exactly one tip.
    EXPECT_EQ(tips.size(), 1u);
    // A balance equal to the price is enough: the click pays 100 of 100 and leaves zero. The label
    // stays red because only SetPropPerice picks its colour, not a change of the balance.
    Player().GoldCoin().SetValue(100, GameModule::ChangeReason::Normal);
    EXPECT_EQ(label->GetColor(), (engine::Color{1, 0, 0, 1})) << "the colour is fixed when the price is set";
    go->GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(rewards, 1);
    EXPECT_FLOAT_EQ(Player().GoldCoin().Value(), 0.0f);
}

TEST_F(ComponentTest, AnAdButtonWithoutAReadyVideoOnlySaysSo) {
    engine::SceneObject* go = MakeButton({{{"type", "AdsButton"}}});
    int rewards = 0;
    go->GetComponent<AdsButton>()->AddRewardAction([&] { ++rewards; });
    // Without a ready video the button is already grey before it is clicked, yet the click still
    // gets through and raises the tip.
    EXPECT_EQ(go->GetComponent<engine::UiImage>()->GetMaterial(), ButtonExtension::GetGrayMat());
    go->GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(tips, std::vector<GameModule::MessageTip>{GameModule::MessageTip::ADNotReady});
}

TEST_F(ComponentTest, TheCircleImageColoursItsShareAndSamplesItsOwnSprite) {
    engine::SceneObject* go = engine::Scene::Main().Create("circle", UIMgr::Instance().HighTipLayer());
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({200, 100});
    auto* circle = go->AddComponent<CircleImage>();
    circle->SetColor({0, 1, 0, 1});
    circle->SetSprite(engine::Assets::Instance().LoadSprite("SpriteAtlas/Others/UI_Lobby", "button"));
    circle->showPercent = 0.25f;
    CircleImage::Mesh mesh = circle->BuildCircle();
    // One centre vertex and 101 rim vertices, the last rim vertex closing the circle on the first,
    // make 102; the 100 triangles all fan out from the centre.
    ASSERT_EQ(mesh.positions.size(), 102u);
    ASSERT_EQ(mesh.triangles.size(), 100u);
    EXPECT_EQ(mesh.triangles.front(), (std::array<int, 3>{1, 0, 2}));
    EXPECT_EQ(mesh.colors[0], engine::Color::Clear());
    // Rim vertex k sits at index k + 1, after the centre. A share of 0.25 colours k from 0 to 24,
    // and k = 25 is the first grey one.
    for (int k = 0; k <= 100; ++k) {
        const engine::Color expected = k < 25 ? engine::Color{0, 1, 0, 1} : CircleImage::kGrey;
        EXPECT_EQ(mesh.colors[static_cast<std::size_t>(k + 1)], expected) << k;
    }
    EXPECT_NEAR(mesh.positions[1].x, 100.0f, 1e-3f) << "the radius is half the width";
    // Each rim step is 3.6 degrees, so index 26, which is k = 25, lies at 90 degrees.
    EXPECT_NEAR(mesh.positions[26].y, 100.0f, 1e-3f) << "a quarter turn counter-clockwise";
    // Here x is the sprite's width in the atlas and z its left edge, so samples must stay between
    // z and z + x, with the centre vertex halfway.
    const glm::vec4 uv = circle->GetSprite()->UV();
    for (const glm::vec2& at : mesh.uvs) {
        EXPECT_GE(at.x, uv.z - 1e-4f);
        EXPECT_LE(at.x, uv.z + uv.x + 1e-4f);
    }
    EXPECT_NEAR(mesh.uvs[0].x, uv.z + uv.x / 2.0f, 1e-5f);
    circle->showPercent = 1.0f;
    mesh = circle->BuildCircle();
    // At a full share the closing vertex is coloured as well, so no grey seam is left where the
    // circle meets itself.
    EXPECT_EQ(mesh.colors.back(), (engine::Color{0, 1, 0, 1}));
}

TEST_F(ComponentTest, EffectDepthNumbersTheSubtreeDepthFirstOnce) {
    engine::SceneObject* root = engine::Scene::Main().Create("effect");
    engine::SceneObject* sprite = engine::Scene::Main().Create("sprite", root);
    auto* renderer = sprite->AddComponent<engine::SpriteRenderer>();
    engine::SceneObject* group = engine::Scene::Main().Create("group", sprite);
    auto* canvas = group->AddComponent<engine::Canvas>();
    auto* depth = root->AddComponent<UIEffectDepth>();
    depth->order = 10;
    depth->SetDepth();
    // Numbering starts one above the given order and goes parent before child: the sprite gets 11,
    // the canvas below it 12, and the final order is the last number handed out.
    EXPECT_EQ(renderer->sortingOrder, 11);
    EXPECT_EQ(canvas->SortingOrder(), 12);
    EXPECT_EQ(depth->GetFinalOrder(), 12);
    // Overwritten by hand to show whether the next SetDepth writes at all; it does so only after
    // ClearCaches.
    renderer->sortingOrder = 0;
    depth->SetDepth();
    EXPECT_EQ(renderer->sortingOrder, 0) << "the same order lays nothing out again";
    depth->ClearCaches();
    depth->SetDepth();
    EXPECT_EQ(renderer->sortingOrder, 11);
}

TEST_F(ComponentTest, AOneShotTweenLastsItsDuration) {
    engine::SceneObject* go = engine::Scene::Main().Create("tween");
    auto* tween = go->AddComponent<TweenUtil>();
    tween->to = {100.0f, 0.0f, 0.0f};
    tween->duration = 2.0f;
    tween->OnEnable();
    Seconds(1.0);
    // The motion is linear from 0 to 100 over 2 s, so one second in it is halfway.
    EXPECT_NEAR(go->LocalPosition().x, 50.0f, 1.0f);
    Seconds(2.0);
    EXPECT_FLOAT_EQ(go->LocalPosition().x, 100.0f);
    tween->isLoop = true;
    tween->isPingPong = true;
    // A timer of 2.5 s over 2 s passes is one whole pass and a quarter of the next. That second
    // pass runs back from 100, giving 100 - 25 = 75.
    tween->timer = 2.5f;
    // A tick of zero time places the object for the timer just set without moving it on.
    tween->Tick(0.0f);
    EXPECT_NEAR(go->LocalPosition().x, 75.0f, 0.01f) << "an odd pass runs back";
}

TEST_F(ComponentTest, TheNotchAdapterKeepsAPanelInsideTheSafeAreaInCanvasUnits) {
    // A 540 x 960 picture of the 720 x 1280 canvas: 4/3 canvas units per pixel.
    engine::UiSystem::SetSafeArea({0.0f, 30.0f, 540.0f, 870.0f});
    Frames(1);
    engine::SceneObject* panel = engine::Scene::Main().Create("panel", UIMgr::Instance().HighTipLayer());
    auto* rect = panel->AddComponent<engine::RectTransform>();
    rect->Stretch();
    panel->AddComponent<UINotchAdapter>()->OnAwake();
    // The safe area is global and would reach later tests; the panel's offsets were already set in
    // OnAwake, so clearing it does not disturb the checks.
    engine::UiSystem::ClearSafeArea();
    // The safe area spans y from 30 to 900 of 960 pixels. The 60 pixels left at the top become 80
    // canvas units, and the 30 at the bottom become 40.
    EXPECT_NEAR(rect->OffsetMax().y, -80.0f, 0.5f);
    EXPECT_NEAR(rect->OffsetMin().y, 40.0f, 0.5f);
}

} // namespace
