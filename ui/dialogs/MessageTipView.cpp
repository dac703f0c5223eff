/*
 * Shows a short message that rises, holds, fades and then goes back to the UI manager. Both Init
 * overloads end in Paly, the one for a tip id by way of its table row's text, and HideSef is the
 * common exit for a finished or failed tip. InstallMessageTips connects this to the module links,
 * so that callers there need not know the view.
 */
#include "ui/dialogs/MessageTipView.h"

#include "config/lobby/TipTables.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "meta/ModuleLinks.h"
#include "shell/ConfigMgr.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"

namespace GameUI {

namespace {
constexpr float kRise = 100.0f;
constexpr float kRiseTime = 1.0f;
constexpr float kHold = 1.0f;
constexpr float kFadeTime = 0.2f;
} // namespace

const UIChildren<MessageTipView>& MessageTipView::BoundChildren() {
    static const UIChildren<MessageTipView> children{
        {"Main/m_tf_Plane", &MessageTipView::m_tf_Plane, BindKind::Rect},
        {"Main/m_tf_Plane/m_text_Title", &MessageTipView::m_text_Title},
    };
    return children;
}

void MessageTipView::DeclareBindings() {
    UIBindings::Declare({"MessageTipView", UIMgr::tipPath, UIBindings::Paths<MessageTipView>()});
}

void MessageTipView::OnScriptGenerator() {
    UIBindings::Bind(*this);
    // Must follow Bind, which fills m_tf_Plane. The group has to sit on the plane itself, or Paly
    // gives up and hides the tip.
    canvasGroup = m_tf_Plane == nullptr ? nullptr : m_tf_Plane->GetComponent<engine::CanvasGroup>();
}

void MessageTipView::Init(GameModule::MessageTip tip) {
    const auto* row = ConfigMgr::Instance().Tables().TbMessageTip().GetOrDefault(static_cast<int>(tip));
    if (row == nullptr) {
        engine::log::Error("message tip {} has no row; nothing is shown", static_cast<int>(tip));
        HideSef();
        return;
    }
    Init(row->Desc);
}

void MessageTipView::Init(const std::string& desc) {
    if (m_text_Title != nullptr) {
        m_text_Title->SetText(
            LocalizationMgr::Instance().GetText(desc, GameConfig::Enum::TextSheet::MessageTip));
    }
    Paly();
}

void MessageTipView::Paly() {
    engine::SceneObject* root = gameObject();
    if (root == nullptr || m_tf_Plane == nullptr || canvasGroup == nullptr) {
        HideSef();
        return;
    }
    // A view can be started again while its last run is still moving, so old tweens are stopped
    // before position and alpha are reset.
    engine::TweenManager::Instance().Kill(m_tf_Plane);
    engine::TweenManager::Instance().Kill(canvasGroup);
    root->SetActive(true);
    m_tf_Plane->SetLocalPosition(glm::vec3(0.0f));
    canvasGroup->alpha = 1.0f;
    // A full run takes 1.0 + 1.0 + 0.2 = 2.2 seconds before HideSef is called.
    engine::Sequence& sequence = engine::tween::NewSequence();
    sequence.Append(engine::tween::LocalMoveY(*m_tf_Plane, kRise, kRiseTime))
        .AppendInterval(kHold)
        .Append(engine::tween::Fade(*canvasGroup, 0.0f, kFadeTime))
        .AppendCallback([this] { HideSef(); });
    sequence.SetTarget(m_tf_Plane).SetLink(root);
}

void MessageTipView::HideSef() {
    // The leading :: is needed because the member function UIMgr() hides the class name here.
    if (::UIMgr* manager = UIMgr()) {
        manager->CollectTip(this);
    }
    if (engine::SceneObject* root = gameObject()) {
        root->SetActive(false);
    }
}

void InstallMessageTips() {
    // When the manager returns no view, the message is dropped silently.
    GameModule::Links().showMessageTip = [](GameModule::MessageTip tip) {
        if (auto* view = UIMgr::Instance().ShowMessageTip<MessageTipView>()) {
            view->Init(tip);
        }
    };
    GameModule::Links().showMessageText = [](const std::string& text) {
        if (auto* view = UIMgr::Instance().ShowMessageTip<MessageTipView>()) {
            view->Init(text);
        }
    };
}

} // namespace GameUI
