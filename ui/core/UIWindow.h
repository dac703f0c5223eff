#pragma once

#include "ui/core/UIBase.h"

#include "engine/ui/Graphic.h"

#include <cstdint>

enum class UIWindowType { WindowNormal = 0, WindowTop = 1, WindowModel = 2 };

enum class ModalType {
    NormalType = 0,
    TransparentType = 1,
    NormalHaveClose = 2,
    NormalNoClose = 3,
    TransparentHaveClose = 4,
    NoneType = 5,
};

// A screen: a layout with its own canvas, opened, stacked and closed by the window manager.
class UIWindow : public UIWindowBase {
public:
    // Sorting distance between stacked windows, and the band of canvases inside a widget.
    static constexpr int MaxCanvasSortingOrder = 50;

    std::uint32_t WindowId() const { return m_windowId; }
    int SortingOrder() const;
    void SetSortingOrder(int order);
    float ModalAlpha() const { return m_modalAlpha; }
    engine::UiImage* ModalImage() const { return m_modalImage.Get(); }

    UIAnimation DefualtUIAnimation() const override;
    UIWindowBaseType BaseType() const override { return UIWindowBaseType::Window; }
    virtual bool IsFixedSortingOrder() const { return false; }
    virtual bool NeedCenterUI() const { return true; }
    virtual bool IsFullScreen() const { return true; }
    virtual bool IsFullScreenMaskScene() const { return false; }
    virtual std::string UIPath() const { return {}; }
    virtual int FixedAdditionalOrder() const { return MaxCanvasSortingOrder; }
    virtual UIWindowType GetWindowType() const { return UIWindowType::WindowNormal; }
    virtual ModalType GetModalType() const;
    virtual void Close();

    // Used only by the manager: a registered window, and a pooled message tip without a canvas.
    bool Create(::UIMgr* manager, engine::SceneObject* root);
    bool CreatUnCanvas(::UIMgr* manager, engine::SceneObject* root);
    void AllocateWindowId();

protected:
    float m_modalAlpha = 0.8f;

private:
    bool CreateCommon(::UIMgr* manager, engine::SceneObject* root, bool needCanvas);
    void SetModalState(ModalType type);

    bool m_isClosed = false;
    bool m_isCreating = false;
    engine::Handle<engine::UiImage> m_modalImage;
    std::uint32_t m_windowId = 0;
    inline static std::uint32_t m_nextWindowId = 0;
};
