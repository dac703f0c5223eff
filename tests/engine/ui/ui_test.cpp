/*
 * Drives the interface through a small scene: rectangles and scaling, canvas order and hit
 * testing, pointer events, toggles, rich text, images and layout groups. The scene tests build
 * objects under canvasObject with Box, then either read the geometry back or send pointer phases
 * to the EventSystem and count what the controls report. Positions are measured from the centre of
 * the canvas with y upwards, and the Screen helper turns them into the pointer positions the
 * events carry. Changes to a parent's size or to a group show in its children only after Layout
 * has run.
 */
#include "UiScene.h"

#include "engine/assets/Assets.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"

#include <nlohmann/json.hpp>

namespace {

using engine::RectTransform;

// The tolerance is needed because some expected values, such as 1018.234, are rounded to three
// decimals.
void ExpectVec(glm::vec2 a, glm::vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

class RectTest : public UiScene {};

TEST_F(RectTest, AnchorsOffsetsAndPivotPlaceTheRectangle) {
    engine::SceneObject* parent = Box("Parent", canvasObject, {400, 300});
    engine::SceneObject* child = Box("Child", parent, {0, 0});
    auto* rect = child->GetComponent<RectTransform>();
    // Anchors at 0 and 1 stretch the child over its 400 x 300 parent, and the offsets inset it:
    // 400 - 10 - 30 = 360 wide and 300 - 20 - 40 = 240 high. It spans x from -190 to 170 and y
    // from -130 to 110, which puts its centre at (-10, -10).
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetOffsetMin({10, 20});
    rect->SetOffsetMax({-30, -40});
    EXPECT_FLOAT_EQ(rect->Width(), 360.0f);
    EXPECT_FLOAT_EQ(rect->Height(), 240.0f);
    ExpectVec(rect->AnchoredPosition(), {-10, -10});
    ExpectVec(glm::vec2(child->LocalPosition()), {-10, -10});
    ExpectVec(rect->OffsetMin(), {10, 20});
    ExpectVec(rect->OffsetMax(), {-30, -40});

    // Top-left corner anchoring.
    engine::SceneObject* corner = Box("Corner", parent, {50, 50});
    auto* cornerRect = corner->GetComponent<RectTransform>();
    // The parent's top-left corner is (-200, 150) from its centre, so an anchored position of (5,
    // -5) gives (-195, 145). With the pivot in the same corner, the lower edge is the height of 50
    // below that, at 95.
    cornerRect->SetAnchorMin({0, 1});
    cornerRect->SetAnchorMax({0, 1});
    cornerRect->SetPivot({0, 1});
    cornerRect->SetAnchoredPosition({5, -5});
    ExpectVec(glm::vec2(corner->LocalPosition()), {-195, 145});
    ExpectVec(cornerRect->WorldMin(), {-195, 95});

    // Moved by other code (a tween), then the layout keeps the new place; a parent resize follows.
    corner->SetLocalPosition({-180, 140, 0});
    Layout();
    ExpectVec(cornerRect->AnchoredPosition(), {20, -10});
    parent->GetComponent<RectTransform>()->SetSizeDelta({600, 300});
    Layout();
    ExpectVec(glm::vec2(corner->LocalPosition()), {-280, 140});
    EXPECT_FLOAT_EQ(rect->Width(), 560.0f);
}

TEST_F(RectTest, ScalerMatchesWidthOrHeight) {
    struct Case {
        glm::vec2 screen;
        float match;
        glm::vec2 canvas;
    };
    // Match 0 keeps the canvas 720 wide, match 1 keeps it 1280 high, and values between blend the
    // two scales geometrically. In the last case the scales are 1440 / 720 = 2 and 1280 / 1280 =
    // 1, so a match of 0.5 gives the square root of 2, and 1440 / 1.41421 = 1018.234.
    const Case cases[] = {
        {{540, 960}, 0, {720, 1280}},
        {{1080, 1920}, 1, {720, 1280}},
        {{1000, 1000}, 0, {720, 720}},
        {{1000, 1000}, 1, {1280, 1280}},
        {{1440, 1280}, 0.5f, {1018.234f, 905.097f}},
    };
    engine::CanvasScaler scaler;
    for (const Case& c : cases) {
        scaler.SetMatchWidthOrHeight(c.match);
        ExpectVec(scaler.CanvasSize(c.screen), c.canvas);
    }
    // A square screen matched by width gives a 720 x 720 canvas. The camera's size is half the
    // canvas height, hence 360.
    engine::Screen::SetSize(1000, 1000);
    Layout();
    EXPECT_FLOAT_EQ(canvasObject->GetComponent<RectTransform>()->Width(), 720.0f);
    EXPECT_FLOAT_EQ(root->Find("Camera")->GetComponent<engine::Camera>()->Size(), 360.0f);
}

TEST_F(RectTest, SafeAreaIsTheWholeScreenUnlessSet) {
    const engine::UiRect whole = engine::UiSystem::SafeArea();
    EXPECT_FLOAT_EQ(whole.width, 720.0f);
    EXPECT_FLOAT_EQ(whole.height, 1280.0f);
    // The area set here belongs to UiSystem rather than to an object in the scene, so it stays
    // until ClearSafeArea brings back the whole screen.
    engine::UiSystem::SetSafeArea({0, 60, 720, 1160});
    EXPECT_FLOAT_EQ(engine::UiSystem::SafeArea().y, 60.0f);
    engine::UiSystem::ClearSafeArea();
    EXPECT_FLOAT_EQ(engine::UiSystem::SafeArea().y, 0.0f);
}

class CanvasTest : public UiScene {};

TEST_F(CanvasTest, DrawOrderByCanvasOrderThenHierarchy) {
    engine::SceneObject* a = Box("A", canvasObject, {10, 10});
    engine::SceneObject* b = Box("B", a, {10, 10});
    engine::SceneObject* c = Box("C", canvasObject, {10, 10});
    // The arguments after the object are its sorting order and whether it overrides its parent's.
    // B does not override, so its own 0 is ignored and it takes 5 from A; on that tie the
    // hierarchy draws the parent first.
    engine::Canvas* ca = SubCanvas(a, 5, true);
    engine::Canvas* cb = SubCanvas(b, 0, false);
    engine::Canvas* cc = SubCanvas(c, 1, true);
    EXPECT_EQ(cb->EffectiveOrder(), 5) << "without override it sorts with its parent";
    EXPECT_EQ(engine::Canvas::InDrawOrder(), (std::vector<engine::Canvas*>{canvas, cc, ca, cb}));
    // Now B's own 0 counts, so it is drawn before C (1) and even before its parent A (5).
    cb->SetOverrideSorting(true);
    EXPECT_EQ(engine::Canvas::InDrawOrder(), (std::vector<engine::Canvas*>{canvas, cb, cc, ca}));

    c->SetActive(false);
    EXPECT_EQ(engine::Canvas::InDrawOrder(), (std::vector<engine::Canvas*>{canvas, cb, ca}));
    std::vector<engine::Canvas*> all;
    canvasObject->GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 4u) << "listing a subtree reaches inactive canvases";
}

TEST_F(CanvasTest, RaycastsTopmostFirstRespectingGroupsTargetsAndMasks) {
    Box("Back", canvasObject, {400, 400});
    engine::SceneObject* front = Box("Front", canvasObject, {100, 100});
    engine::SceneObject* popup = Box("Popup", canvasObject, {50, 50});
    SubCanvas(popup, 10, true);
    engine::SceneObject* label = Box("Label", canvasObject, {400, 400});
    // Label is the last of its siblings and as large as Back, so it would be hit ahead of Front
    // and Back if it were still a raycast target.
    label->GetComponent<engine::UiImage>()->SetRaycastTarget(false);
    // Boxes are centred, so Front reaches 50 from the middle and Back 200: (150, 150) is on Back
    // alone and (300, 0) misses both. Popup comes first because its canvas has order 10.
    EXPECT_EQ(HitNames(0, 0), (std::vector<std::string>{"Popup", "Front", "Back"}));
    EXPECT_EQ(HitNames(150, 150), std::vector<std::string>{"Back"});
    EXPECT_TRUE(HitNames(300, 0).empty());

    auto* group = popup->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(HitNames(0, 0), (std::vector<std::string>{"Front", "Back"}));
    front->SetActive(false);
    EXPECT_EQ(HitNames(0, 0), std::vector<std::string>{"Back"});

    // A mask clips what lies below it.
    engine::SceneObject* view = Box("View", canvasObject, {100, 100}, {0, 0}, false);
    view->AddComponent<engine::Mask>();
    // Wide reaches x = 150 but its mask ends at 50. A point at 120 is therefore inside Wide's own
    // rectangle and still falls through to Back.
    Box("Wide", view, {300, 20});
    EXPECT_EQ(HitNames(40, 0).front(), "Wide");
    EXPECT_EQ(HitNames(120, 0).front(), "Back");
}

class EventTest : public UiScene {
protected:
    // The listener holds a reference to the caller's counter, so the counter must outlive any
    // click sent to the button.
    engine::Button* MakeButton(const std::string& name, glm::vec2 at, int& clicks) {
        engine::SceneObject* object = Box(name, canvasObject, {100, 60}, at);
        auto* button = object->AddComponent<engine::Button>();
        button->OnClick().AddListener([&clicks] { ++clicks; });
        return button;
    }
};

TEST_F(EventTest, ClicksGoToTheControlPressedAndReleased) {
    int okClicks = 0, otherClicks = 0;
    engine::Button* ok = MakeButton("Ok", {0, 0}, okClicks);
    MakeButton("Other", {0, 200}, otherClicks);
    // The label inside the button is hit, the click reaches the button above it.
    Box("Label", ok->Owner(), {80, 40});
    engine::EventSystem& events = engine::EventSystem::Instance();

    events.Tap(Screen(0, 0));
    EXPECT_EQ(okClicks, 1);
    // Both phases carry pointer id 0, which ties the release to the press. Neither the pressed
    // button nor the one under the release counts a click.
    events.Process({{engine::PointerPhase::Down, 0, Screen(0, 0), {}},
                    {engine::PointerPhase::Up, 0, Screen(0, 200), {}}});
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(otherClicks, 0) << "released elsewhere: no click";

    ok->SetInteractable(false);
    events.Tap(Screen(0, 0));
    EXPECT_EQ(okClicks, 1);
    ok->SetInteractable(true);
    // A group higher up switches off the buttons below it, although the button itself is
    // interactable again.
    canvasObject->AddComponent<engine::CanvasGroup>()->interactable = false;
    events.Tap(Screen(0, 0));
    EXPECT_EQ(okClicks, 1);
    canvasObject->GetComponent<engine::CanvasGroup>()->interactable = true;

    // Click is given an object, not a position. It climbs from the label to the button that
    // handles it, but does not search downwards: the canvas has a button below it and still
    // returns false.
    EXPECT_TRUE(engine::EventSystem::Click(ok->Owner()->Find("Label")));
    EXPECT_EQ(okClicks, 2);
    EXPECT_FALSE(engine::EventSystem::Click(canvasObject));
}

TEST_F(EventTest, TouchesNoTargetTakesPassThrough) {
    int clicks = 0;
    MakeButton("Ok", {0, 0}, clicks);
    engine::EventSystem& events = engine::EventSystem::Instance();
    // Two fingers with separate ids go down in one batch: the first on the button, the second 400
    // below the centre, where there is nothing. Each is judged on its own, and releasing the first
    // ends its claim.
    events.Process({{engine::PointerPhase::Down, 1, Screen(0, 0), {}},
                    {engine::PointerPhase::Down, 2, Screen(0, -400), {}}});
    EXPECT_TRUE(events.PointerTaken(1));
    EXPECT_FALSE(events.PointerTaken(2)) << "left for the game, as the joystick needs";
    EXPECT_FALSE(events.IsPointerOverTarget(Screen(0, -400)));
    events.Process({{engine::PointerPhase::Up, 1, Screen(0, 0), {}},
                    {engine::PointerPhase::Up, 2, Screen(0, -400), {}}});
    EXPECT_FALSE(events.PointerTaken(1));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, WhileALayerCoversTheInterfacePressesReachNothingBeneathIt) {
    int clicks = 0;
    MakeButton("Ok", {0, 0}, clicks);
    engine::EventSystem& events = engine::EventSystem::Instance();
    engine::Input::Instance().SetCovered(true);
    events.Tap(Screen(0, 0));
    EXPECT_TRUE(events.IsPointerOverTarget(Screen(0, 0)));
    // Pressed while covered, let go once the layer has gone: still nothing.
    events.Process({{engine::PointerPhase::Down, 0, Screen(0, 0), {}}});
    EXPECT_TRUE(events.PointerTaken(0)) << "nor left for the game";
    // The flag lives in the shared Input instance, not in the scene, so it has to be lowered by
    // hand before the last tap can reach the button.
    engine::Input::Instance().SetCovered(false);
    events.Process({{engine::PointerPhase::Up, 0, Screen(0, 0), {}}});
    EXPECT_EQ(clicks, 0);
    events.Tap(Screen(0, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventTest, ATargetDestroyedMidPressGetsNothing) {
    int clicks = 0;
    engine::Button* ok = MakeButton("Ok", {0, 0}, clicks);
    engine::EventSystem& events = engine::EventSystem::Instance();
    events.Process({{engine::PointerPhase::Down, 0, Screen(0, 0), {}}});
    // Flushing right after Destroy makes sure the object is gone before the release arrives. The
    // button pointer dangles from here on and must not be used.
    ok->Owner()->Destroy();
    scene().FlushDestroyed();
    events.Process({{engine::PointerPhase::Up, 0, Screen(0, 0), {}}});
    EXPECT_EQ(clicks, 0);
}

// Counts the exits its object is told about, so that a test can tell one notification from
// repeated ones.
struct ExitCounter : engine::ComponentOf<ExitCounter>, engine::PointerExitHandler {
    void OnPointerExit(const engine::PointerEventData&) override { ++exits; }
    int exits = 0;
};

TEST_F(EventTest, APressThatLeavesItsObjectTellsTheExitHandlerEachTime) {
    engine::SceneObject* pad = Box("Pad", canvasObject, {200, 200});
    Box("Knob", pad, {50, 50});
    auto* counter = pad->AddComponent<ExitCounter>();
    engine::EventSystem& events = engine::EventSystem::Instance();
    // Sends one phase for pointer 0 at the given x and returns the total so far, so the
    // expectations below are running totals and depend on their order.
    const auto move = [&](engine::PointerPhase phase, float x) {
        events.Process({{phase, 0, Screen(x, 0), {}}});
        return counter->exits;
    };
    // The pad reaches x = 100 and the knob 25, so the press starts on the child and 90 is still on
    // the pad. Going to 150 is an exit, but 250 is not another, since the pointer was already
    // outside; only after returning to 50 does 300 count again.
    EXPECT_EQ(move(engine::PointerPhase::Down, 0), 0);
    EXPECT_EQ(move(engine::PointerPhase::Drag, 90), 0) << "still on the pad";
    EXPECT_EQ(move(engine::PointerPhase::Drag, 0), 0) << "on its child";
    EXPECT_EQ(move(engine::PointerPhase::Drag, 150), 1);
    EXPECT_EQ(move(engine::PointerPhase::Drag, 250), 1);
    EXPECT_EQ(move(engine::PointerPhase::Drag, 50), 1);
    EXPECT_EQ(move(engine::PointerPhase::Drag, 300), 2) << "back and out again";
    EXPECT_EQ(move(engine::PointerPhase::Up, 300), 2);
    EXPECT_EQ(move(engine::PointerPhase::Down, 0), 2);
    EXPECT_EQ(move(engine::PointerPhase::Up, 0), 2) << "a release is not a leave";
}

TEST_F(EventTest, TogglesInAGroupAreExclusive) {
    engine::SceneObject* group = Box("Group", canvasObject, {600, 100}, {}, false);
    group->AddComponent<engine::ToggleGroup>();
    std::vector<engine::Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* object =
            Box("T" + std::to_string(i), group, {100, 100}, {-200.0f + 200.0f * i, 0});
        Box("Check", object, {20, 20});
        auto settings = nlohmann::json{{"graphic", "Check"}, {"isOn", i == 0}};
        auto* toggle =
            static_cast<engine::Toggle*>(object->AddComponent(engine::Toggle::FromSettings(settings)));
        // Attached after the settings were applied, so the list holds only later switches. The
        // final check relies on this and also fixes the order: the old toggle reports off before
        // the new one reports on.
        toggle->OnValueChanged().AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(toggle);
    }
    EXPECT_FALSE(toggles[1]->Owner()->Find("Check")->ActiveSelf());
    engine::EventSystem::Instance().Tap(Screen(0, 0));
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[1]->Owner()->Find("Check")->ActiveSelf());
    EXPECT_FALSE(toggles[0]->Owner()->Find("Check")->ActiveSelf());
    // The one that is on stays on when tapped: the group does not allow all off.
    engine::EventSystem::Instance().Tap(Screen(0, 0));
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
}

TEST(RichText, ColourTagsNestAndBrokenTagsStayText) {
    const engine::Color white = engine::Color::White();
    // A closing tag returns to the colour around it, not to the base colour: d is red again after
    // the green c, and only e is white. The line break starts a second list of runs.
    const auto lines =
        engine::ParseRichText("a<color=#ff0000>b<color=#00ff00>c</color>d</color>e\n升级", white);
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::pair<std::string, engine::Color>> runs;
    for (const auto& run : lines[0]) {
        runs.emplace_back(run.text, run.color);
    }
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, engine::Color>>{
                        {"a", white}, {"b", red}, {"c", green}, {"d", red}, {"e", white}}));
    EXPECT_EQ(lines[1].front().text, "升级");

    // A colour that cannot be read, closing tags without a valid opening and a tag that never ends
    // are all kept letter for letter, joined in one run.
    const auto broken = engine::ParseRichText("<color=zz>x</color></b><color=#00f", white);
    ASSERT_EQ(broken[0].size(), 1u);
    EXPECT_EQ(broken[0][0].text, "<color=zz>x</color></b><color=#00f");
}

class ImageTest : public UiScene {};

TEST_F(ImageTest, FillAmountsNativeSizeAndMeshHook) {
    engine::SceneObject* object = Box("Bar", canvasObject, {100, 40});
    auto* image = object->GetComponent<engine::UiImage>();
    image->SetType(engine::UiImage::Type::Filled);
    // The bar is 100 wide and starts at -50. A quarter filled from the left is 25 wide; from
    // origin 1 it ends at the right edge instead and starts at 50 - 25 = 25.
    image->SetFillAmount(0.25f);
    auto quads = image->BuildQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].rect.x, -50.0f);
    EXPECT_FLOAT_EQ(quads[0].rect.width, 25.0f);
    EXPECT_FLOAT_EQ(quads[0].uv.x, 0.25f);
    image->SetFillOrigin(1);
    EXPECT_FLOAT_EQ(image->BuildQuads()[0].rect.x, 25.0f);
    image->SetFillMethod(engine::UiImage::FillMethod::Vertical);
    image->SetFillAmount(0.5f);
    EXPECT_FLOAT_EQ(image->BuildQuads()[0].rect.height, 20.0f);
    // An empty fill yields no quad at all, not one of zero size, and amounts above 1 are clamped.
    image->SetFillAmount(0.0f);
    EXPECT_TRUE(image->BuildQuads().empty());
    image->SetFillAmount(7.0f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);

    // The hook gets the finished quads and may change the list. Calling front() needs at least one
    // quad, which the fill amount of 1 provides.
    image->SetMeshHook([](std::vector<engine::UiQuad>& quads) { quads.push_back(quads.front()); });
    EXPECT_EQ(image->BuildQuads().size(), 2u);

    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    image->SetSprite(engine::Assets::Instance().LoadSprite("SpriteAtlas/Demo", "coin"));
    ASSERT_NE(image->GetSprite(), nullptr);
    image->SetNativeSize();
    EXPECT_FLOAT_EQ(object->GetComponent<RectTransform>()->Width(), 28.0f);
}

class LayoutTest : public UiScene {};

TEST_F(LayoutTest, VerticalGroupWithContentFitting) {
    engine::SceneObject* column = Box("Column", canvasObject, {200, 10}, {}, false);
    auto* group = static_cast<engine::LayoutGroup*>(column->AddComponent(engine::LayoutGroup::FromSettings(
        engine::LayoutGroup::Axis::Vertical, {{"spacing", 5}, {"padding", {10, 10, 20, 20}}})));
    column->AddComponent(engine::ContentSizeFitter::FromSettings({{"verticalFit", "preferred"}}));
    // Hidden is inactive and Free ignores the layout, so only R0, R1 and R2 take part: 20 + 30 + 5
    // + 40 + 5 + 50 + 20 = 170. R2 is rows[3].
    engine::SceneObject* rows[] = {Box("R0", column, {100, 30}), Box("R1", column, {100, 40}),
                                   Box("Hidden", column, {100, 99}), Box("R2", column, {100, 50}),
                                   Box("Free", column, {100, 99})};
    rows[2]->SetActive(false);
    rows[4]->AddComponent(engine::LayoutElement::FromSettings({{"ignoreLayout", true}}));
    Layout();
    EXPECT_FLOAT_EQ(column->GetComponent<RectTransform>()->Height(), 170.0f);
    // The column's top edge is at 85, less 20 of padding is 65, so the 30-high R0 is centred at
    // 50. Its left edge is -100 + 10, which puts the centre at -40.
    ExpectVec(glm::vec2(rows[0]->LocalPosition()), {-40, 50});
    ExpectVec(glm::vec2(rows[1]->LocalPosition()), {-40, 10});
    ExpectVec(glm::vec2(rows[3]->LocalPosition()), {-40, -40});

    group->childAlignment = engine::LayoutGroup::Align::Center;
    group->axis = engine::LayoutGroup::Axis::Horizontal;
    Layout();
    // Along the horizontal axis the widths add up, 3 x 100 + 2 x 5 + 20 = 330, while the height is
    // the tallest row plus padding, 50 + 40 = 90.
    ExpectVec(group->PreferredSize(), {330, 90});
}

} // namespace
