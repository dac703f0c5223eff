/*
 * Builds a window over its layout object and puts a mask behind its content according to its modal
 * type. Both creation entries lead to one routine that binds the layout, runs the subclass hooks
 * in a fixed order and, for a window that needs a canvas, adds the mask last. Closing goes through
 * the manager, except while OnCreate runs, when it is only noted and creation then fails.
 */
#include "ui/core/UIWindow.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "ui/core/UIMgr.h"
#include "ui/core/UIWindowWidget.h"

int UIWindow::SortingOrder() const {
    const engine::Canvas* canvas = m_canvas.Get();
    return canvas == nullptr ? 0 : canvas->SortingOrder();
}

void UIWindow::SetSortingOrder(int order) {
    ApplySortingOrder(*this, order);
}

UIAnimation UIWindow::DefualtUIAnimation() const {
    return GetWindowType() == UIWindowType::WindowNormal ? UIAnimation::None
                                                         : UIAnimation::Open | UIAnimation::Close;
}

// IsFullScreen is true unless a subclass overrides it, so the default is the nearly invisible
// mask. A smaller window that is not WindowTop gets NormalType, which adds no mask.
ModalType UIWindow::GetModalType() const {
    return IsFullScreen() || GetWindowType() == UIWindowType::WindowTop ? ModalType::TransparentType
                                                                        : ModalType::NormalType;
}

void UIWindow::Close() {
    // Closing at once would pull the window from under its running OnCreate. CreateCommon reads
    // the flag afterwards, destroys the window and returns false.
    if (m_isCreating) {
        m_isClosed = true;
        return;
    }
    if (::UIMgr* manager = UIMgr()) {
        manager->CloseWindow(this);
    }
}

void UIWindow::AllocateWindowId() {
    m_windowId = ++m_nextWindowId;
}

bool UIWindow::Create(::UIMgr* manager, engine::SceneObject* root) {
    if (!m_destroyed) {
        return true;
    }
    return CreateCommon(manager, root, true);
}

bool UIWindow::CreatUnCanvas(::UIMgr* manager, engine::SceneObject* root) {
    if (!m_destroyed) {
        return true;
    }
    return CreateCommon(manager, root, false);
}

bool UIWindow::CreateCommon(::UIMgr* manager, engine::SceneObject* root, bool needCanvas) {
    m_isClosed = false;
    if (!CreateBase(root)) {
        return false;
    }
    engine::Canvas* canvas = m_canvas.Get();
    if (needCanvas && canvas == nullptr) {
        engine::log::Error("{} have not a canvas!!", TypeName());
        Destroy();
        return false;
    }
    m_ownUIManager = manager;
    m_firstVisible = false;
    if (needCanvas) {
        canvas->SetOverrideSorting(true);
    }
    // Binding comes first because the later hooks use the bound members: OnRegisterEvent attaches
    // listeners to them and OnCreate fills them.
    OnScriptGenerator();
    OnBindMemberProperty();
    OnRegisterEvent();
    m_isCreating = true;
    OnCreate();
    m_isCreating = false;
    if (m_isClosed) {
        Destroy();
        return false;
    }
    if (needCanvas) {
        SetModalState(GetModalType());
    }
    return true;
}

void UIWindow::SetModalState(ModalType type) {
    float alpha = 0.0f;
    bool closes = false;
    switch (type) {
    case ModalType::NormalType:
    case ModalType::NoneType:
        break;
    case ModalType::TransparentType:
        alpha = 0.01f;
        break;
    case ModalType::NormalHaveClose:
        alpha = m_modalAlpha;
        closes = true;
        break;
    case ModalType::NormalNoClose:
        alpha = 0.6f;
        break;
    case ModalType::TransparentHaveClose:
        alpha = 0.01f;
        closes = true;
        break;
    }
    // Stored before the early return, so ModalAlpha() reads 0 for a window without a mask.
    // NormalHaveClose keeps the value the subclass left in the field, 0.8 by default.
    m_modalAlpha = alpha;
    if (alpha <= 0.0f) {
        return;
    }
    engine::SceneObject* mask = InstantiateLayout("ModalSprite", gameObject());
    if (mask == nullptr) {
        return;
    }
    // As first sibling the mask lies behind the window's other children, so it covers what is
    // below the window and not the window's own controls.
    mask->SetAsFirstSibling();
    mask->SetLocalScale(glm::vec3(1000.0f));
    mask->SetLocalPosition(glm::vec3(0.0f));
    if (closes) {
        auto* button = mask->GetComponent<engine::Button>();
        button = button != nullptr ? button : mask->AddComponent<engine::Button>();
        button->OnClick().AddListener([this] { Close(); }, Token());
    }
    auto* image = mask->GetComponent<engine::UiImage>();
    image = image != nullptr ? image : mask->AddComponent<engine::UiImage>();
    image->SetColor({0.0f, 0.0f, 0.0f, alpha});
    m_modalImage = image;
}
