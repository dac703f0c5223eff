/*
 * Creates, stacks, updates and closes the interface's windows, and lends out a bounded pool of
 * tips. Init has to run first: it loads the root, sets up the two stacks and hooks the frame loop.
 * ShowWindow finds or creates a window by type name, moves it to the top of its stack and
 * renumbers the sorting orders from the place it left. Closing unregisters a window at once but
 * parks the object in m_graveyard until the frame's Destroy phase, so pointers held by running
 * loops stay valid until then.
 */
#include "ui/core/UIMgr.h"

#include "engine/scene/ComponentRegistry.h"
#include "ui/core/InterfaceComponents.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"
#include "ui/core/UIWindowWidget.h"

#include <algorithm>

int UIWindowStack::FindIndex(std::uint32_t windowId) const {
    auto it = std::find(WindowsList.begin(), WindowsList.end(), windowId);
    return it == WindowsList.end() ? -1 : static_cast<int>(it - WindowsList.begin());
}

void UIMgr::Init() {
    engine::UiSystem::Instance();
    RegisterInterfaceComponents(engine::ComponentRegistry::Instance());
    engine::SceneObject* root = InstantiateLayout("UIRoot", nullptr);
    if (root == nullptr) {
        engine::log::Error("UIMgr: the interface root \"UIRoot\" did not load; windows will not show");
        // An empty object stands in, so the code below still has a root; without a canvas under
        // it, m_canvas and m_canvasTrans stay unset.
        root = engine::Scene::Main().Create("UIRoot");
    }
    root->SetPersistent(true);
    m_uiManagerGo = root;
    if (engine::SceneObject* camera = root->Find("Camera")) {
        m_uiCamera = camera->GetComponent<engine::Camera>();
    }
    if (auto* canvas = root->GetComponentInChildren<engine::Canvas>(true)) {
        m_canvas = canvas;
        m_canvasTrans = canvas->Owner();
    }
    // Stack 0 starts at order 1000 and stack 1, for top windows, at 2000. Both parent their
    // windows to the canvas, so this must follow the canvas lookup.
    for (int i = 0; i < 2; ++i) {
        m_listWindowStack[i].StackIndex = static_cast<WindowStackIndex>(i);
        m_listWindowStack[i].BaseOrder = 1000 * (i + 1);
        m_listWindowStack[i].ParentTrans = m_canvasTrans;
    }
    CreatLay();
    CalcCameraRect();
    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    m_updateHook = loop.AddHook(engine::FramePhase::Update, [this] { OnUpdate(); });
    // Closed windows are freed here rather than in the close call, since that call may come from
    // the window's own code.
    m_sweepHook = loop.AddHook(engine::FramePhase::Destroy, [this] { m_graveyard.clear(); });
}

void UIMgr::Release() {
    CloseAllWindows();
    for (auto& tip : m_tips) {
        tip->Destroy();
    }
    // The pools hold plain pointers to tips that m_tips owns, so they are emptied once the tips
    // are destroyed.
    FreePool.clear();
    UsedPool.clear();
    if (engine::SceneObject* root = m_uiManagerGo.Get()) {
        root->SetPersistent(false);
        root->Destroy();
    }
    engine::EventSystem::Instance().Reset();
    // Both hooks capture `this`, so they are dropped before the singleton is released.
    m_updateHook.Reset();
    m_sweepHook.Reset();
    Singleton<UIMgr>::Release();
}

// Needs m_canvasTrans from Init. If the layout fails to load, m_tipLayers stays unset and TipLayer
// returns null.
void UIMgr::CreatLay() {
    engine::SceneObject* layer = InstantiateLayout("Prefab/UI/Lobby/View/UILayer", m_canvasTrans.Get());
    if (layer == nullptr) {
        return;
    }
    layer->SetLocalScale(glm::vec3(1.0f));
    layer->SetLocalPosition(glm::vec3(0.0f));
    if (auto* rect = engine::RectOf(layer)) {
        rect->SetOffsetMin({0.0f, 0.0f});
        rect->SetOffsetMax({0.0f, 0.0f});
    }
    m_tipLayers = layer;
}

void UIMgr::CalcCameraRect() {
    engine::Canvas* canvas = m_canvas.Get();
    auto* scaler = canvas == nullptr ? nullptr : canvas->Owner()->GetComponent<engine::CanvasScaler>();
    if (scaler == nullptr) {
        return;
    }
    scaler->SetReferenceResolution({720.0f, 1280.0f});
    const float aspect =
        static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    // The reference aspect is 0.5625. A 1536x2048 screen gives 0.75 and matches by height (1); a
    // 1080x2400 screen gives 0.45 and matches by width (0).
    scaler->SetMatchWidthOrHeight(aspect > 720.0f / 1280.0f ? 1.0f : 0.0f);
}

// Layers are found by child position, so the order of the children in the UILayer layout matters:
// 0 low, 1 middle, 2 high. Callers must be ready for null.
engine::SceneObject* UIMgr::TipLayer(int index) const {
    engine::SceneObject* layer = m_tipLayers.Get();
    if (layer == nullptr || index >= layer->ChildCount()) {
        engine::log::Error("UI层级初始化失败");
        return nullptr;
    }
    return layer->Child(index);
}

engine::SceneObject* UIMgr::LowTipLayer() const {
    return TipLayer(0);
}

engine::SceneObject* UIMgr::MidTipLayer() const {
    return TipLayer(1);
}

engine::SceneObject* UIMgr::HighTipLayer() const {
    return TipLayer(2);
}

// Built once per type name and then reused, so `window` is consulted on the first call alone. The
// parts are joined without a separator: UIPath() has to end in its own slash, as in "Lobby/View/".
const std::string& UIMgr::GetUIResourcePath(const std::string& typeName, const UIWindow& window) {
    auto it = m_uiType2PrefabPath.find(typeName);
    if (it == m_uiType2PrefabPath.end()) {
        it = m_uiType2PrefabPath.emplace(typeName, "Prefab/UI/" + window.UIPath() + typeName).first;
    }
    return it->second;
}

UIWindowStack& UIMgr::GetUIWindowStack(UIWindowType type) {
    // Every type other than WindowTop shares stack 0.
    return m_listWindowStack[type == UIWindowType::WindowTop ? 1 : 0];
}

UIWindowStack& UIMgr::GetUIWindowStack(const UIWindow& window) {
    return GetUIWindowStack(window.GetWindowType());
}

UIWindow* UIMgr::GetUIWindowByType(const std::string& typeName) const {
    auto it = m_typeToInst.find(typeName);
    return it == m_typeToInst.end() ? nullptr : it->second;
}

UIWindow* UIMgr::GetWindowById(std::uint32_t id) const {
    auto it = m_allWindow.find(id);
    return it == m_allWindow.end() ? nullptr : it->second;
}

// The instance is made before its layout because its UIPath() and window type decide what to load
// and where. The result is registered but not yet stacked; ShowWindow does that. Returns null on
// failure.
UIWindow* UIMgr::CreateWindowByType(const std::string& typeName, const Factory& make) {
    std::unique_ptr<UIWindow> owned = make();
    UIWindow* window = owned.get();
    const std::string path = GetUIResourcePath(typeName, *window);
    UIWindowStack& stack = GetUIWindowStack(*window);
    engine::SceneObject* root = InstantiateLayout(path, stack.ParentTrans.Get());
    if (root == nullptr) {
        engine::log::Error("CreateWindowByType failed, typeName:{}, load prefab failed: {}", typeName, path);
        return nullptr;
    }
    root->SetName(typeName);
    window->AllocateWindowId();
    if (window->NeedCenterUI()) {
        root->SetLocalPosition(glm::vec3(0.0f));
        if (auto* rect = engine::RectOf(root)) {
            rect->Stretch();
        }
    }
    root->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    root->SetLocalScale(glm::vec3(1.0f));
    // Create may destroy the root while failing; the handle then yields null, and the root is not
    // destroyed a second time.
    const engine::Handle<engine::SceneObject> rootHandle(root);
    if (!window->Create(this, root)) {
        engine::log::Error("window create failed, typeName:{}", typeName);
        if (engine::SceneObject* left = rootHandle.Get()) {
            left->Destroy();
        }
        // Create has already run on this object, so it waits for the sweep instead of dying here.
        m_graveyard.push_back(std::move(owned));
        return nullptr;
    }
    // Registered only after Create succeeds, so a failed window never shows up in lookups or
    // updates.
    m_typeToInst[typeName] = window;
    m_allWindow[window->WindowId()] = window;
    m_windows.push_back(std::move(owned));
    m_tmpWindowListDirty = true;
    return window;
}

// A function-local static is built on first use, so classes can be added even during static
// initialization of other source files.
std::unordered_map<std::string, UIMgr::Factory>& UIMgr::WindowClasses() {
    static std::unordered_map<std::string, Factory> classes;
    return classes;
}

std::vector<std::string> UIMgr::WindowClassNames() {
    std::vector<std::string> names;
    for (const auto& [name, make] : WindowClasses())
        names.push_back(name);
    // The unordered map has no dependable order; sorting makes the list repeatable.
    std::ranges::sort(names);
    return names;
}

UIWindow* UIMgr::ShowWindow(const std::string& typeName) {
    const auto make = WindowClasses().find(typeName);
    if (make == WindowClasses().end()) {
        engine::log::Error("no window class {} to open", typeName);
        return nullptr;
    }
    UIWindow* window = GetUIWindowByType(typeName);
    // A hidden window is still registered under its type name, so it is shown again rather than
    // rebuilt.
    if (window == nullptr) {
        window = CreateWindowByType(typeName, make->second);
        if (window == nullptr) {
            return nullptr;
        }
    }
    ShowWindow(window);
    return window;
}

void UIMgr::ShowWindow(UIWindow* window) {
    UIWindowStack& stack = GetUIWindowStack(*window);
    // The old position decides how much to renumber. Showing A in [A, B, C] gives position 0 and
    // [B, C, A], so all three get new orders; a window not yet stacked gives -1, and just the new
    // top is numbered.
    const int position = stack.FindIndex(window->WindowId());
    if (position >= 0) {
        stack.WindowsList.erase(stack.WindowsList.begin() + position);
    }
    stack.WindowsList.push_back(window->WindowId());
    ResortStackUI(stack, position);
    window->Show(true);
}

// Renumbers from `start` to the top; a negative `start` means the top window alone. In stack 0 the
// window at index 2 gets 1000 + 2 * MaxCanvasSortingOrder. Fixed-order windows ignore their index
// but still occupy a slot. When the removed window was the top one, `start` equals the count and
// the loop does nothing.
void UIMgr::ResortStackUI(UIWindowStack& stack, int start) {
    if (stack.WindowsList.empty()) {
        return;
    }
    const int count = static_cast<int>(stack.WindowsList.size());
    if (start < 0) {
        start = count - 1;
    }
    for (int i = start; i < count; ++i) {
        UIWindow* window = GetWindowById(stack.WindowsList[static_cast<size_t>(i)]);
        if (window == nullptr) {
            continue;
        }
        const int order = window->IsFixedSortingOrder()
                              ? stack.BaseOrder + window->FixedAdditionalOrder()
                              : stack.BaseOrder + i * UIWindow::MaxCanvasSortingOrder;
        window->SetSortingOrder(order);
    }
}

void UIMgr::DestroyWindowObject(UIWindow* window) {
    // The name entry is erased only if it still points at this window. Unregistering comes before
    // Destroy(), so code that runs during it can no longer look the window up.
    auto named = m_typeToInst.find(window->TypeName());
    if (named != m_typeToInst.end() && named->second == window) {
        m_typeToInst.erase(named);
    }
    m_allWindow.erase(window->WindowId());
    std::erase(GetUIWindowStack(*window).WindowsList, window->WindowId());
    window->Destroy();
    m_tmpWindowListDirty = true;
    // Searched for after Destroy(), since an iterator taken earlier would not survive a change to
    // m_windows during that call.
    auto owned = std::find_if(m_windows.begin(), m_windows.end(),
                              [window](const auto& w) { return w.get() == window; });
    if (owned != m_windows.end()) {
        m_graveyard.push_back(std::move(*owned));
        m_windows.erase(owned);
    }
}

void UIMgr::CloseWindow(UIWindow* window) {
    if (window == nullptr || window->IsDestroyed()) {
        return;
    }
    UIWindowStack& stack = GetUIWindowStack(*window);
    // Read before destruction, which removes the id from the stack. Closing B in [A, B, C] gives
    // 1, so C is renumbered for index 1.
    const int position = stack.FindIndex(window->WindowId());
    DestroyWindowObject(window);
    ResortStackUI(stack, position);
}

void UIMgr::CloseWindow(const std::string& typeName) {
    if (UIWindow* window = GetUIWindowByType(typeName)) {
        CloseWindow(window);
    }
}

// The window leaves its stack but keeps its registration and its object, so it still receives
// updates and a later ShowWindow reuses it.
UIWindow* UIMgr::HideWindow(const std::string& typeName) {
    UIWindow* window = GetUIWindowByType(typeName);
    if (window == nullptr) {
        return nullptr;
    }
    window->Show(false);
    UIWindowStack& stack = GetUIWindowStack(*window);
    const int position = stack.FindIndex(window->WindowId());
    if (position >= 0) {
        stack.WindowsList.erase(stack.WindowsList.begin() + position);
        // From the gap, not just the top: otherwise the windows above it would share orders.
        ResortStackUI(stack, position);
    }
    return window;
}

void UIMgr::ComeBackWidow(UIWindow* keep) {
    // Works on a copy: each close marks the cached list dirty, and the next GetAllWindowList call
    // would rewrite it in mid-loop. Passing null for `keep` closes everything.
    const std::vector<UIWindow*> windows = GetAllWindowList();
    for (UIWindow* window : windows) {
        if (window != keep) {
            CloseWindow(window);
        }
    }
}

void UIMgr::CloseAllWindows() {
    const std::vector<UIWindow*> windows = GetAllWindowList();
    for (UIWindow* window : windows) {
        if (!window->IsDestroyed()) {
            // Skips CloseWindow's renumbering, which would be wasted on stacks that are being
            // emptied.
            DestroyWindowObject(window);
        }
    }
}

// Rebuilt only after a window was created or destroyed. The reference is to a shared buffer that a
// later call may refill, so callers that open or close windows while looping take a copy.
const std::vector<UIWindow*>& UIMgr::GetAllWindowList() {
    if (m_tmpWindowListDirty) {
        m_tmpWindowList.clear();
        for (const auto& [id, window] : m_allWindow) {
            m_tmpWindowList.push_back(window);
        }
        m_tmpWindowListDirty = false;
    }
    return m_tmpWindowList;
}

void UIMgr::OnUpdate() {
    // A window opened during this loop waits for the next update, and one closed during it is
    // skipped by the check below.
    const std::vector<UIWindow*> windows = GetAllWindowList();
    for (UIWindow* window : windows) {
        if (!window->IsDestroyed()) {
            window->Update();
        }
    }
}

// Tries a free tip first, then a new one, then the tip longest in use. `make` runs only in the
// second case, and null comes back if that creation fails. A reused tip is returned as it was
// left.
UIWindow* UIMgr::GetTipWidget(const Factory& make) {
    if (!FreePool.empty()) {
        UIWindow* tip = FreePool.front();
        FreePool.erase(FreePool.begin());
        UsedPool.push_back(tip);
        return tip;
    }
    // FreePool is empty at this point, so the size of UsedPool alone tells how many tips exist.
    if (UsedPool.size() < static_cast<size_t>(kMaxTips)) {
        std::unique_ptr<UIWindow> owned = make();
        engine::SceneObject* root = InstantiateLayout(tipPath, HighTipLayer());
        if (root == nullptr) {
            return nullptr;
        }
        root->SetLocalScale(glm::vec3(1.0f));
        root->SetLocalPosition(glm::vec3(0.0f));
        if (auto* rect = engine::RectOf(root)) {
            rect->SetOffsetMin({0.0f, 0.0f});
            rect->SetOffsetMax({0.0f, 0.0f});
        }
        if (!owned->CreatUnCanvas(this, root)) {
            root->Destroy();
            m_graveyard.push_back(std::move(owned));
            return nullptr;
        }
        UIWindow* tip = owned.get();
        m_tips.push_back(std::move(owned));
        UsedPool.push_back(tip);
        return tip;
    }
    // At the limit the oldest tip is taken from its current use and moved to the back, which keeps
    // UsedPool ordered from oldest to newest.
    UIWindow* oldest = UsedPool.front();
    UsedPool.erase(UsedPool.begin());
    UsedPool.push_back(oldest);
    return oldest;
}

void UIMgr::CollectTip(UIWindow* tip) {
    auto it = std::find(UsedPool.begin(), UsedPool.end(), tip);
    // A tip that is not in use is ignored, so collecting one twice cannot put it in FreePool
    // twice.
    if (it == UsedPool.end()) {
        return;
    }
    UsedPool.erase(it);
    FreePool.push_back(tip);
}
