#include "ui/battle/BattleLoadingView.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "ui/core/UIBindings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace GameUI {

namespace {
constexpr const char* kRoot = "m_go_root";
constexpr const char* kProgressText = "m_go_root/m_text_progress";
constexpr const char* kProgressImage = "m_go_root/img/m_img_progress";
} // namespace

void BattleLoadingView::DeclareBindings() {
    UIBindings::DeclareWindow<BattleLoadingView>(
        {{kRoot, BindKind::Object}, {kProgressText, BindKind::Text}, {kProgressImage, BindKind::Image}});
}

void BattleLoadingView::OnScriptGenerator() {
    m_go_root = FindChild(kRoot);
    m_text_progress = FindChildComponent<engine::Text>(kProgressText);
    m_img_progress = FindChildComponent<engine::UiImage>(kProgressImage);
    if (m_go_root == nullptr || m_text_progress == nullptr || m_img_progress == nullptr)
        engine::log::Error("battle loading window: a bound child is missing");
}

std::string BattleLoadingView::Percent(float progress) {
    const float clamped = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
    return fmt::format("{}%", static_cast<int>(std::lround(clamped * 100.0f)));
}

void BattleLoadingView::OnTaskStart() {
    OnTaskLoading(0.0f);
}

void BattleLoadingView::OnTaskLoading(float progress) {
    if (m_img_progress != nullptr)
        m_img_progress->SetFillAmount(std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f);
    if (m_text_progress != nullptr)
        m_text_progress->SetText(Percent(progress));
}

void BattleLoadingView::OnTaskFinish() {
    if (m_go_root != nullptr)
        m_go_root->SetActive(false);
    Close();
}

} // namespace GameUI
