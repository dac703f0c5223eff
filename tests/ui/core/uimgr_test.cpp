/*
 * Tests the window manager through small sample windows: stacking order, modal masks, touches,
 * animations, widgets, failures and the pool of message tips. Windows and widgets write their
 * hooks to one shared journal, and tests compare it with the expected sequence. Most steps follow
 * the same path: show a window by its type, let frames pass, tap or call it, then look at the
 * manager, the scene and the journal. Clear the journal just before the step under test, or hooks
 * from the set-up will be in the comparison. Destroyed objects live until the frame ends, so
 * checks for their removal need a frame in between.
 */
#include "UiFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "ui/core/ButtonExtension.h"
#include "ui/core/UIWindowWidget.h"

#include <vector>

namespace {

// Shared by all windows and widgets here, which is what makes the order between different objects
// visible. It outlives a test, so SetUp empties it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Records its hooks so the tests can check their order.
template <UIWindowType Type = UIWindowType::WindowNormal, bool FullScreen = true>
class SampleWindow : public UIWindow {
public:
    // Must run before OnRegisterEvent, which uses the pointer found here.
    void OnScriptGenerator() override {
        m_btn_Close = FindChildComponent<engine::Button>("Panel/m_btn_Close");
    }
    void OnRegisterEvent() override {
        if (m_btn_Close != nullptr) {
            // The listener calls the virtual Clicked, so a derived window changes what its button
            // does by overriding that alone.
            m_btn_Close->OnClick().AddListener([this] { Clicked(); }, Token());
        }
    }
    void OnCreate() override { Note("OnCreate"); }
    void OnFirstVisible() override { Note("OnFirstVisible"); }
    void OnVisible() override { Note("OnVisible"); }
    void OnHidden() override { Note("OnHidden"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnAnimationOpen() override { Note("OnAnimationOpen"); }
    void OnAnimationClose() override { Note("OnAnimationClose"); }
    std::string UIPath() const override { return "Test/"; }
    UIWindowType GetWindowType() const override { return Type; }
    bool IsFullScreen() const override { return FullScreen; }

    virtual void Clicked() { ++clicks; }
    // The class name goes in front, as in "WinA.OnHidden", so one list can hold the hooks of
    // several windows.
    void Note(const std::string& what) { Journal().push_back(TypeName() + "." + what); }

    engine::Button* m_btn_Close = nullptr;
    int clicks = 0;
};

// Separate types with nothing of their own: the manager finds windows by type and holds one of
// each, so a stack of three needs three classes.
class WinA : public SampleWindow<> {};
class WinB : public SampleWindow<> {};
class WinC : public SampleWindow<> {};
class TopWin : public SampleWindow<UIWindowType::WindowTop> {};
// Keeps its sorting order when other windows of its band move.
class FixedTop : public SampleWindow<UIWindowType::WindowTop> {
public:
    bool IsFixedSortingOrder() const override { return true; }
};
// Not full screen: no mask, so the windows below keep their touches.
class SmallWin : public SampleWindow<UIWindowType::WindowNormal, false> {};
// Its mask closes the window when tapped; the next class has a mask that swallows the tap.
class HaveCloseWin : public SampleWindow<UIWindowType::WindowNormal, false> {
public:
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
};
class NoCloseWin : public SampleWindow<UIWindowType::WindowNormal, false> {
public:
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
};
class SelfCloser : public SampleWindow<UIWindowType::WindowNormal, false> {
public:
    void Clicked() override {
        Close();
        // The window is closed but still a valid object until the end of the frame.
        Note("AfterClose");
    }
};
// Closes while ShowWindow is still creating it, so the caller must get null and not a window that
// is already destroyed.
class ClosesInCreate : public SampleWindow<> {
public:
    void OnCreate() override {
        SampleWindow::OnCreate();
        Close();
    }
};
// Windows for special layouts: the first has its canvas taken away, the second gets no layout at
// all, the third has another canvas inside its panel.
class NoCanvasWin : public SampleWindow<> {};
class MissingWin : public SampleWindow<> {};
class InnerCanvasWin : public SampleWindow<> {};

class CellWidget : public UIWindowWidget {
public:
    void OnVisible() override { Journal().push_back(TypeName() + ".OnVisible"); }
    void OnHidden() override { Journal().push_back(TypeName() + ".OnHidden"); }
    void OnDestroy() override { Journal().push_back(TypeName() + ".OnDestroy"); }
};
// Adds just a second type name, so that parent and child can be told apart in the journal.
class TabWidget : public CellWidget {};
class TickingWidget : public UIWindowWidget {
public:
    void OnUpdate() override { ++ticks; }
    int ticks = 0;
};

// Counts destructor runs in a static, since the object itself cannot be asked once it is gone.
// Tests reset the count before they use it.
class FreedWidget : public UIWindowWidget {
public:
    ~FreedWidget() override { ++freed; }
    static inline int freed = 0;
};

class UIMgrTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A static initialiser, so the layouts are written once for the whole run and not again
        // for every test. None is written for MissingWin, whose test needs the load to fail.
        static const bool written = [] {
            for (const char* name : {"WinA", "WinB", "WinC", "TopWin", "FixedTop", "SmallWin", "HaveCloseWin",
                                     "NoCloseWin", "SelfCloser", "ClosesInCreate"}) {
                WriteLayout(std::string("Prefab/UI/Test/") + name, WindowLayout(name));
            }
            nlohmann::json bare = WindowLayout("NoCanvasWin");
            // Empties the root's component list, which takes the canvas away; ShowWindow must then
            // refuse the window.
            bare["components"] = nlohmann::json::array();
            WriteLayout("Prefab/UI/Test/NoCanvasWin", bare);
            // The order 3 in the layout counts from the window's own order: in a window at 1000
            // this canvas ends up at 1003.
            nlohmann::json inner = {
                {"name", "Inner"},
                {"rect", Rect(10, 10)},
                {"components", {{{"type", "Canvas"}, {"settings", {{"sortingOrder", 3}}}}}}};
            WriteLayout("Prefab/UI/Test/InnerCanvasWin",
                        WindowLayout("InnerCanvasWin", "#3060c0", 400, 300, {inner}));
            // A widget with a canvas of its own and another one below it, to show that orders are
            // shifted at every depth.
            nlohmann::json widget = {
                {"name", "Widget"},
                {"rect", Rect(50, 50)},
                {"components", {{{"type", "Canvas"}, {"settings", {{"sortingOrder", 1}}}}}},
                {"children",
                 {{{"name", "Deeper"},
                   {"rect", Rect(10, 10)},
                   {"components", {{{"type", "Canvas"}, {"settings", {{"sortingOrder", 2}}}}}}}}}};
            WriteLayout("Prefab/UI/Test/Widget", widget);
            return true;
        }();
        (void)written;
        Journal().clear();
        mgr = &UIMgr::Instance();
        Frames(1);
    }

    UIMgr* mgr = nullptr;
};

// A normal window's order is 1000 plus 50 for each window below it. Showing an open window again
// moves it to the top, and the others close the gap.
TEST_F(UIMgrTest, StacksWindowsInBandsOfFifty) {
    WinA* a = mgr->ShowWindow<WinA>();
    WinB* b = mgr->ShowWindow<WinB>();
    WinC* c = mgr->ShowWindow<WinC>();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->SortingOrder(), 1000);
    EXPECT_EQ(b->SortingOrder(), 1050);
    EXPECT_EQ(c->SortingOrder(), 1100);
    EXPECT_EQ(a->gameObject()->Name(), "WinA");

    Journal().clear();
    EXPECT_EQ(mgr->ShowWindow<WinA>(), a);
    EXPECT_TRUE(Journal().empty()) << "no second OnCreate, and OnVisible only for a hidden window";
    // From A, B, C to B, C, A: B drops to 1000, C to 1050, and A takes 1100.
    EXPECT_EQ(b->SortingOrder(), 1000);
    EXPECT_EQ(c->SortingOrder(), 1050);
    EXPECT_EQ(a->SortingOrder(), 1100);

    mgr->CloseWindow<WinB>();
    EXPECT_EQ(mgr->GetWindow<WinB>(), nullptr);
    // With B gone, the remaining two are numbered anew from 1000.
    EXPECT_EQ(c->SortingOrder(), 1000);
    EXPECT_EQ(a->SortingOrder(), 1050);

    // The top band sorts above every normal window, and a fixed window keeps its order.
    EXPECT_EQ(mgr->ShowWindow<TopWin>()->SortingOrder(), 2000);
    EXPECT_EQ(mgr->ShowWindow<FixedTop>()->SortingOrder(), 2050);
    mgr->ShowWindow<TopWin>();
    EXPECT_EQ(mgr->GetWindow<FixedTop>()->SortingOrder(), 2050);
    // Showing TopWin again puts it last in its band, from 2000 to 2050, while the fixed window
    // does not make room. The two now carry the same number.
    EXPECT_EQ(mgr->GetWindow<TopWin>()->SortingOrder(), 2050);
    EXPECT_EQ(mgr->GetUIWindowStack(UIWindowType::WindowTop).WindowsList.size(), 2u);
}

// A hidden window gives up its place but not its registration. When shown again it comes back as
// the same object, on top of the others, without a new OnCreate.
TEST_F(UIMgrTest, HidingALowerWindowLeavesDistinctOrders) {
    WinA* a = mgr->ShowWindow<WinA>();
    WinB* b = mgr->ShowWindow<WinB>();
    WinC* c = mgr->ShowWindow<WinC>();
    Journal().clear();
    EXPECT_EQ(mgr->HideWindow<WinA>(), a);
    EXPECT_FALSE(a->Visible());
    EXPECT_FALSE(a->gameObject()->ActiveSelf());
    // B and C move down as if A were closed, so that when A returns at 1100 it shares its order
    // with neither.
    EXPECT_EQ(b->SortingOrder(), 1000);
    EXPECT_EQ(c->SortingOrder(), 1050);
    EXPECT_EQ(mgr->GetWindow<WinA>(), a) << "a hidden window stays registered";

    EXPECT_EQ(mgr->ShowWindow<WinA>(), a);
    EXPECT_EQ(a->SortingOrder(), 1100);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"WinA.OnHidden", "WinA.OnVisible"}));
}

TEST_F(UIMgrTest, ModalMasksByKind) {
    struct Case {
        UIWindow* window;
        float alpha;
    };
    // A plain full-screen window has a nearly invisible mask of 0.01, there to catch touches. A
    // window that is not full screen and asks for no modal kind has none, given here as 0.
    const Case cases[] = {
        {mgr->ShowWindow<WinA>(), 0.01f},
        {mgr->ShowWindow<HaveCloseWin>(), 0.8f},
        {mgr->ShowWindow<NoCloseWin>(), 0.6f},
        {mgr->ShowWindow<SmallWin>(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window->TypeName());
        EXPECT_FLOAT_EQ(c.window->ModalAlpha(), c.alpha);
        if (c.alpha > 0.0f) {
            ASSERT_NE(c.window->ModalImage(), nullptr);
            engine::SceneObject* mask = c.window->ModalImage()->Owner();
            EXPECT_EQ(mask->Parent(), c.window->gameObject());
            // First among the children, so that it lies behind the window's own panel; the scale
            // of 1000 makes it reach past the edges of the screen.
            EXPECT_EQ(mask->SiblingIndex(), 0);
            EXPECT_EQ(mask->LocalScale(), glm::vec3(1000.0f));
            EXPECT_EQ(c.window->ModalImage()->GetColor(), (engine::Color{0, 0, 0, c.alpha}));
        } else {
            EXPECT_EQ(c.window->ModalImage(), nullptr);
        }
    }
}

TEST_F(UIMgrTest, MasksCatchTouchesMeantForWindowsBelow) {
    WinA* a = mgr->ShowWindow<WinA>();
    Frames(1);
    // This point lies on the close button of the default layout, so the tap is counted in clicks.
    Tap(0, -100);
    EXPECT_EQ(a->clicks, 1);

    // A window without a mask leaves the rest of the screen to the window below.
    mgr->ShowWindow<SmallWin>()
        ->gameObject()
        ->Find("Panel")
        ->GetComponent<engine::RectTransform>()
        ->SetAnchoredPosition({0, 400});
    // The small window's panel was moved up by 400, away from the tapped point. What happens there
    // now depends on a mask alone, and without one the tap reaches the window below.
    Frames(1);
    Tap(0, -100);
    EXPECT_EQ(a->clicks, 2);

    // The no-close mask takes the tap and does nothing.
    NoCloseWin* noClose = mgr->ShowWindow<NoCloseWin>();
    // Moved out of the way again, so the tap lands on the mask and not on the window's own button.
    noClose->gameObject()->Find("Panel")->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {0, 400});
    Frames(1);
    Tap(0, -100);
    EXPECT_EQ(a->clicks, 2);
    EXPECT_EQ(mgr->GetWindow<NoCloseWin>(), noClose);

    // The have-close mask closes its window when tapped.
    HaveCloseWin* haveClose = mgr->ShowWindow<HaveCloseWin>();
    haveClose->gameObject()->Find("Panel")->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {0, 400});
    Frames(1);
    // One tap closes the topmost window and goes no further: the no-close window stays open, and
    // the click count of A does not change.
    Tap(0, -100);
    EXPECT_EQ(mgr->GetWindow<HaveCloseWin>(), nullptr);
    EXPECT_EQ(a->clicks, 2);
    // Tapping its own panel does not close it.
    EXPECT_EQ(mgr->GetWindow<NoCloseWin>(), noClose);
}

TEST_F(UIMgrTest, WindowClosedFromItsOwnButtonHandler) {
    // Keeps the id and not the pointer, because the window is freed before the comparison below.
    const std::uint32_t firstId = mgr->ShowWindow<SelfCloser>()->WindowId();
    Frames(1);
    Journal().clear();
    Tap(0, -100);
    // OnDestroy runs inside Close(), so it comes before the note that the handler writes
    // afterwards. Window code after Close() still runs and must not count on an open window.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"SelfCloser.OnDestroy", "SelfCloser.AfterClose"}));
    EXPECT_EQ(mgr->GetWindow<SelfCloser>(), nullptr);
    Frames(1);
    // Reopening builds a fresh instance from the layout.
    Journal().clear();
    SelfCloser* again = mgr->ShowWindow<SelfCloser>();
    ASSERT_NE(again, nullptr);
    // A higher id proves that this is a new window; an address could be reused and prove nothing.
    EXPECT_GT(again->WindowId(), firstId);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"SelfCloser.OnCreate", "SelfCloser.OnFirstVisible",
                                                   "SelfCloser.OnVisible"}));
}

// A top window grows from a tenth of its size and from fully transparent. Until it has finished,
// its group takes no touches, yet the touch still must not fall through to whatever lies below.
TEST_F(UIMgrTest, OpenAnimationBlocksTouchesUntilItEnds) {
    WinA* below = mgr->ShowWindow<WinA>();
    TopWin* top = mgr->ShowWindow<TopWin>();
    ASSERT_NE(top, nullptr);
    engine::CanvasGroup* group = top->GetCanvasGroup();
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(top->gameObject()->LocalScale(), glm::vec3(0.1f));
    Frames(1);
    // A tap while it grows reaches neither it nor the window below, and is not left for the game.
    engine::EventSystem& events = engine::EventSystem::Instance();
    // Down and up are sent separately, because the question whether the pointer was taken has to
    // be asked while it is still pressed.
    events.Process({{engine::PointerPhase::Down, 0, Screen(0, -100), {}}});
    EXPECT_TRUE(events.PointerTaken(0));
    events.Process({{engine::PointerPhase::Up, 0, Screen(0, -100), {}}});
    EXPECT_EQ(top->clicks, 0);
    EXPECT_EQ(below->clicks, 0);
    // Long enough for the opening to finish, after which touches, opacity and scale must all have
    // their final values.
    Frames(30);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(top->gameObject()->LocalScale(), glm::vec3(1.0f));
    Tap(0, -100);
    EXPECT_EQ(top->clicks, 1);

    // Shown again during its close animation: the close finishes first, then a fresh open starts.
    Journal().clear();
    top->Show(false);
    // Three frames are too few for the close to finish, so the object is still active when
    // Show(true) arrives.
    Frames(3);
    EXPECT_TRUE(top->gameObject()->ActiveSelf());
    top->Show(true);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"TopWin.OnAnimationClose", "TopWin.OnHidden", "TopWin.OnVisible"}));
    EXPECT_TRUE(top->gameObject()->ActiveSelf());
    // Back at the starting scale, which shows that the opening began anew and did not go on from
    // where the close had got to.
    EXPECT_EQ(top->gameObject()->LocalScale(), glm::vec3(0.1f));
}

TEST_F(UIMgrTest, NormalWindowsHaveNoAnimationsAndRedundantShowsDoNothing) {
    WinA* a = mgr->ShowWindow<WinA>();
    Journal().clear();
    a->Show(true);
    EXPECT_TRUE(Journal().empty());
    a->Show(false);
    EXPECT_FALSE(a->gameObject()->ActiveSelf()) << "hidden at once";
    // The second hide finds the window hidden already and adds no hook, which leaves a single
    // entry in the journal.
    a->Show(false);
    EXPECT_EQ(Journal(), std::vector<std::string>{"WinA.OnHidden"});
    // No tween may be left on the object, since a normal window shows and hides in one step.
    EXPECT_FALSE(engine::TweenManager::Instance().IsTweening(a->gameObject()));
}

TEST_F(UIMgrTest, CloseAllAndComeBack) {
    mgr->ShowWindow<WinA>();
    mgr->ShowWindow<WinB>();
    mgr->ShowWindow<TopWin>();
    // Closes all windows but WinB, across both bands, and the one that stays moves down to 1000.
    mgr->ComeBackWidow<WinB>();
    EXPECT_EQ(mgr->GetWindow<WinA>(), nullptr);
    EXPECT_EQ(mgr->GetWindow<TopWin>(), nullptr);
    ASSERT_NE(mgr->GetWindow<WinB>(), nullptr);
    EXPECT_EQ(mgr->GetWindow<WinB>()->SortingOrder(), 1000);

    mgr->ShowWindow<WinC>();
    Journal().clear();
    mgr->CloseAllWindows();
    // Windows are destroyed from the bottom of the stack up. Both were visible, yet closing runs
    // OnDestroy without an OnHidden before it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"WinB.OnDestroy", "WinC.OnDestroy"}));
    EXPECT_EQ(mgr->GetWindow<WinB>(), nullptr);
    EXPECT_EQ(mgr->GetWindow<WinC>(), nullptr);
    EXPECT_TRUE(mgr->GetAllWindowList().empty());
    EXPECT_TRUE(mgr->GetUIWindowStack(UIWindowType::WindowNormal).WindowsList.empty());
    EXPECT_TRUE(mgr->GetUIWindowStack(UIWindowType::WindowTop).WindowsList.empty());
    ASSERT_NE(mgr->HighTipLayer(), nullptr) << "tip layers survive";
    // With nothing to keep, coming back closes everything.
    mgr->ShowWindow<WinA>();
    mgr->ComeBackWidow<WinB>();
    EXPECT_TRUE(mgr->GetAllWindowList().empty());
}

// Three ways for ShowWindow to return null: no layout, a layout without a canvas, and a window
// that closes itself while being created. In each case nothing may stay registered.
TEST_F(UIMgrTest, CreationFailures) {
    engine::log::Capture logs;
    EXPECT_EQ(mgr->ShowWindow<MissingWin>(), nullptr);
    EXPECT_TRUE(logs.Contains(
        "CreateWindowByType failed, typeName:MissingWin, load prefab failed: Prefab/UI/Test/MissingWin"));

    EXPECT_EQ(mgr->ShowWindow<NoCanvasWin>(), nullptr);
    EXPECT_TRUE(logs.Contains("NoCanvasWin have not a canvas!!"));
    EXPECT_TRUE(logs.Contains("window create failed, typeName:NoCanvasWin"));

    Journal().clear();
    EXPECT_EQ(mgr->ShowWindow<ClosesInCreate>(), nullptr);
    // No OnFirstVisible or OnVisible: creation stops once the window has closed itself.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"ClosesInCreate.OnCreate", "ClosesInCreate.OnDestroy"}));
    EXPECT_TRUE(logs.Contains("window create failed, typeName:ClosesInCreate"));
    EXPECT_TRUE(mgr->GetAllWindowList().empty());
    // Destruction takes effect at the end of the frame, so the scene is searched after one has
    // passed.
    Frames(1);
    EXPECT_EQ(engine::Scene::Main().Find("ClosesInCreate"), nullptr);
    EXPECT_EQ(engine::Scene::Main().Find("NoCanvasWin"), nullptr);
}

TEST_F(UIMgrTest, InnerCanvasesMoveWithTheirWindow) {
    InnerCanvasWin* window = mgr->ShowWindow<InnerCanvasWin>();
    auto* inner = window->FindChildComponent<engine::Canvas>("Panel/Inner");
    EXPECT_EQ(window->SortingOrder(), 1000);
    EXPECT_EQ(inner->SortingOrder(), 1003);
    EXPECT_TRUE(window->GetCanvas()->OverrideSorting());
    EXPECT_TRUE(inner->AdditionalShaderChannels() & engine::Canvas::TexCoord1);
    // Inner canvases move by the difference between the old and the new order: 1003 + 50 is 1053,
    // and back again 1003. Adding the full order each time would make them drift, which the way
    // back would reveal.
    window->SetSortingOrder(1050);
    EXPECT_EQ(inner->SortingOrder(), 1053);
    window->SetSortingOrder(1000);
    EXPECT_EQ(inner->SortingOrder(), 1003);
}

// Covers a chain of three: a window, a widget in it and a cell in that widget. Sorting orders and
// visibility have to pass down through the whole chain.
TEST_F(UIMgrTest, WidgetsJoinTheirParentsBandAndLifecycle) {
    FixedTop* window = mgr->ShowWindow<FixedTop>();
    TabWidget* tab =
        window->CreateWidgetByResPath<TabWidget>("Prefab/UI/Test/Widget", window->FindChild("Panel"));
    ASSERT_NE(tab, nullptr);
    // The canvas orders 1 and 2 from the widget's layout are both added to the same base of 2050.
    EXPECT_EQ(tab->SortingOrder(), 2051);
    EXPECT_EQ(tab->FindChildComponent<engine::Canvas>("Deeper")->SortingOrder(), 2052);
    // Passing false creates the cell hidden: its object is inactive, although it already knows its
    // window and manager through its parent.
    CellWidget* cell = tab->CreateWidget<CellWidget>(tab->FindChild("Deeper"), false);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->Visible());
    EXPECT_FALSE(cell->gameObject()->ActiveSelf());
    EXPECT_EQ(cell->OwnerWindow(), window);
    EXPECT_EQ(cell->UIMgr(), mgr);

    engine::log::Capture logs;
    // An element can be created once. The second call is refused, and the log names the scene
    // object it sits on.
    EXPECT_FALSE(cell->Create(tab, cell->gameObject(), true));
    EXPECT_TRUE(logs.Contains("UIBase has created: Deeper"));

    Journal().clear();
    cell->Show(true);
    // Hidden while still opening: the close animation takes over, the open one never ends.
    window->Show(false);
    Frames(30);
    EXPECT_FALSE(window->gameObject()->ActiveSelf());
    // The scale stays where the close animation left it. Had the opening gone on as well, it would
    // have ended at 1.
    EXPECT_EQ(window->gameObject()->LocalScale(), glm::vec3(0.1f));
    window->Show(true);
    // Children hear of visibility before their parents.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"CellWidget.OnVisible", "FixedTop.OnAnimationClose",
                                                   "CellWidget.OnHidden", "TabWidget.OnHidden",
                                                   "FixedTop.OnHidden", "CellWidget.OnVisible",
                                                   "TabWidget.OnVisible", "FixedTop.OnVisible"}));
    Journal().clear();
    mgr->CloseWindow<FixedTop>();
    // Destruction runs from the parent down, the reverse of the order for showing and hiding. A
    // parent's OnDestroy can therefore still find its children.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"FixedTop.OnDestroy", "TabWidget.OnDestroy",
                                                   "CellWidget.OnDestroy"}));
}

TEST_F(UIMgrTest, ADestroyedWidgetIsFreedAtTheEndOfTheFrame) {
    WinA* window = mgr->ShowWindow<WinA>();
    FreedWidget* cell = window->CreateWidget<FreedWidget>(window->FindChild("Panel"));
    ASSERT_NE(cell, nullptr);
    // Set to zero because the counter is static and would keep the count of earlier runs in the
    // same process.
    FreedWidget::freed = 0;
    cell->Destroy();
    EXPECT_TRUE(cell->IsDestroyed()) << "still an object until the frame ends";
    // The parent drops the widget at once, though its memory lasts until the frame ends; code that
    // walks the children does not meet a destroyed one.
    EXPECT_TRUE(window->Children().empty());
    Frames(1);
    EXPECT_EQ(FreedWidget::freed, 1) << "freed while its window lives on";
    EXPECT_EQ(mgr->GetWindow<WinA>(), window);
}

// Each frame calls OnUpdate once on a visible widget, so three frames give three ticks. Hiding the
// widget stops the count at 3, and its window stays open meanwhile.
TEST_F(UIMgrTest, UpdateTreeReachesOnlyWidgetsThatTick) {
    WinA* window = mgr->ShowWindow<WinA>();
    TickingWidget* ticking = window->CreateWidget<TickingWidget>(window->FindChild("Panel/m_btn_Close"));
    window->CreateWidget<CellWidget>(window->FindChild("Panel"));
    Frames(3);
    EXPECT_EQ(ticking->ticks, 3);
    ticking->Show(false);
    Frames(2);
    EXPECT_EQ(ticking->ticks, 3);
}

TEST_F(UIMgrTest, GreyButtonsStayClickable) {
    WinA* window = mgr->ShowWindow<WinA>();
    Frames(1);
    // False turns the button grey by swapping the material of its graphics, children included. It
    // does not switch off input, so the tap below is still counted.
    ButtonExtension::SetButtonWithChildGray(window->m_btn_Close, false);
    std::vector<engine::Graphic*> graphics;
    window->m_btn_Close->Owner()->GetComponentsInChildren(graphics, true);
    ASSERT_EQ(graphics.size(), 2u);
    for (auto* graphic : graphics) {
        EXPECT_EQ(graphic->GetMaterial(), engine::Material::Grey());
    }
    Tap(0, -100);
    EXPECT_EQ(window->clicks, 1);
    ButtonExtension::SetButtonWithChildGray(window->m_btn_Close, true);
    for (auto* graphic : graphics) {
        // Turning grey off leaves no material set, which is the state the graphics started in.
        EXPECT_EQ(graphic->GetMaterial(), nullptr);
    }
}

class TipView : public UIWindow {};

TEST_F(UIMgrTest, MessageTipsComeFromAPoolOfSeven) {
    nlohmann::json tip = {{"name", "MessageTipView"}, {"rect", Rect(300, 60)}};
    // Tips share one layout at a fixed path, whatever their class, unlike windows, whose path
    // comes from the class name.
    WriteLayout(UIMgr::tipPath, tip);
    std::vector<TipView*> tips;
    for (int i = 0; i < 7; ++i) {
        tips.push_back(mgr->ShowMessageTip<TipView>());
        ASSERT_NE(tips.back(), nullptr);
        EXPECT_EQ(tips.back()->gameObject()->Parent(), mgr->HighTipLayer());
    }
    // UsedTips runs from oldest to newest. With all seven in use the front one is taken, and it
    // moves to the back, so the next call would reuse tips[1].
    EXPECT_EQ(mgr->ShowMessageTip<TipView>(), tips[0]) << "the eighth reuses the oldest";
    EXPECT_EQ(mgr->UsedTips().size(), 7u);
    EXPECT_EQ(mgr->UsedTips().back(), tips[0]);
    mgr->CollectTip(tips[3]);
    // Collecting the same tip twice must not list it as free twice, or two later calls would share
    // one object. One free and six in use still make seven.
    mgr->CollectTip(tips[3]);
    EXPECT_EQ(mgr->FreeTips(), std::vector<UIWindow*>{tips[3]});
    EXPECT_EQ(mgr->UsedTips().size(), 6u);
    // A free tip is taken before one in use is recycled.
    EXPECT_EQ(mgr->ShowMessageTip<TipView>(), tips[3]);
    EXPECT_TRUE(mgr->FreeTips().empty());
    EXPECT_TRUE(mgr->GetAllWindowList().empty()) << "tips are never registered";
    // Tips are kept out of the window list, so closing all windows leaves them alive for the next
    // message.
    mgr->CloseAllWindows();
    EXPECT_FALSE(tips[0]->IsDestroyed());
}

} // namespace
