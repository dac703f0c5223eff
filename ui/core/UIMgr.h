#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Canvas.h"
#include "engine/view/Camera.h"
#include "ui/core/UIWindow.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

enum class WindowStackIndex { StackNormal = 0, StackTop = 1, StackMax = 2 };

struct UIWindowStack {
    WindowStackIndex StackIndex = WindowStackIndex::StackNormal;
    int BaseOrder = 0;
    std::vector<std::uint32_t> WindowsList;
    engine::Handle<engine::SceneObject> ParentTrans;

    int FindIndex(std::uint32_t windowId) const;
};

// The window manager: the interface root, the window stacks with their sorting orders, the modal
// masks, the message-tip pool and the per-frame update of every window.
class UIMgr : public engine::Singleton<UIMgr> {
public:
    static constexpr const char* tipPath = "Prefab/UI/Lobby/Widget/MessageTipView";
    static constexpr int kMaxTips = 7;

    void Init() override;
    void Release() override;

    template <typename T> T* ShowWindow() {
        UIWindow* window = GetUIWindowByType(TypeNameOf<T>());
        if (window == nullptr) {
            window = CreateWindowByType(TypeNameOf<T>(), [] { return std::make_unique<T>(); });
            if (window == nullptr) {
                return nullptr;
            }
        }
        ShowWindow(window);
        return dynamic_cast<T*>(window);
    }
    template <typename T> T* GetWindow() const {
        return dynamic_cast<T*>(GetUIWindowByType(TypeNameOf<T>()));
    }
    // The window of type T while it is shown, else null.
    template <typename T> T* GetShownWindow() const {
        T* window = GetWindow<T>();
        return window != nullptr && window->Visible() ? window : nullptr;
    }
    template <typename T> void CloseWindow() { CloseWindow(TypeNameOf<T>()); }
    template <typename T> T* HideWindow() { return dynamic_cast<T*>(HideWindow(TypeNameOf<T>())); }
    template <typename T> void ComeBackWidow() { ComeBackWidow(GetUIWindowByType(TypeNameOf<T>())); }
    template <typename T> T* ShowMessageTip() {
        return dynamic_cast<T*>(GetTipWidget([] { return std::make_unique<T>(); }));
    }

    // Window classes by name, so a screen opens a window whose class it does not include.
    template <typename T> static void RegisterWindow() {
        WindowClasses()[TypeNameOf<T>()] = [] { return std::make_unique<T>(); };
    }
    static bool HasWindowClass(const std::string& typeName) { return WindowClasses().contains(typeName); }
    // The registered names, sorted.
    static std::vector<std::string> WindowClassNames();
    // Null, logged, for a name no window class was registered under.
    UIWindow* ShowWindow(const std::string& typeName);

    UIWindow* GetUIWindowByType(const std::string& typeName) const;
    UIWindow* GetWindowById(std::uint32_t id) const;
    void CloseWindow(const std::string& typeName);
    void CloseWindow(UIWindow* window);
    UIWindow* HideWindow(const std::string& typeName);
    void ComeBackWidow(UIWindow* keep);
    void CloseAllWindows();
    void CollectTip(UIWindow* tip);
    void OnUpdate();
    const std::vector<UIWindow*>& GetAllWindowList();
    UIWindowStack& GetUIWindowStack(const UIWindow& window);
    UIWindowStack& GetUIWindowStack(UIWindowType type);

    engine::SceneObject* LowTipLayer() const;
    engine::SceneObject* MidTipLayer() const;
    engine::SceneObject* HighTipLayer() const;
    engine::Camera* Camera() const { return m_uiCamera.Get(); }
    engine::Canvas* GetCanvas() const { return m_canvas.Get(); }
    engine::SceneObject* Root() const { return m_uiManagerGo.Get(); }
    const std::vector<UIWindow*>& UsedTips() const { return UsedPool; }
    const std::vector<UIWindow*>& FreeTips() const { return FreePool; }

private:
    friend class engine::Singleton<UIMgr>;
    UIMgr() = default;

    using Factory = std::function<std::unique_ptr<UIWindow>()>;
    static std::unordered_map<std::string, Factory>& WindowClasses();
    UIWindow* CreateWindowByType(const std::string& typeName, const Factory& make);
    void ShowWindow(UIWindow* window);
    void ResortStackUI(UIWindowStack& stack, int start);
    void DestroyWindowObject(UIWindow* window);
    const std::string& GetUIResourcePath(const std::string& typeName, const UIWindow& window);
    UIWindow* GetTipWidget(const Factory& make);
    void CreatLay();
    void CalcCameraRect();
    engine::SceneObject* TipLayer(int index) const;

    engine::Handle<engine::SceneObject> m_canvasTrans;
    engine::Handle<engine::Canvas> m_canvas;
    std::map<std::uint32_t, UIWindow*> m_allWindow;
    std::array<UIWindowStack, 2> m_listWindowStack;
    std::unordered_map<std::string, UIWindow*> m_typeToInst;
    std::unordered_map<std::string, std::string> m_uiType2PrefabPath;
    engine::Handle<engine::SceneObject> m_uiManagerGo;
    engine::Handle<engine::Camera> m_uiCamera;
    std::vector<UIWindow*> FreePool;
    std::vector<UIWindow*> UsedPool;
    engine::Handle<engine::SceneObject> m_tipLayers;
    std::vector<UIWindow*> m_tmpWindowList;
    bool m_tmpWindowListDirty = true;

    // Ownership: live windows and tips here; closed windows wait in the graveyard until the end
    // of the frame, so a window closed from its own handler is not freed under it.
    std::vector<std::unique_ptr<UIWindow>> m_windows;
    std::vector<std::unique_ptr<UIWindow>> m_tips;
    std::vector<std::unique_ptr<UIWindow>> m_graveyard;
    engine::Hook m_updateHook;
    engine::Hook m_sweepHook;
};
