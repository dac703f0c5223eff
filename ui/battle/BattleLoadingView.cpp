/*
 * Drives the battle loading window from the loading callbacks: start shows zero, each progress
 * report updates bar and text, and finish hides the content and closes the window. The children
 * are bound first, and a missing one is logged once and then skipped.
 */
#include "ui/battle/BattleLoadingView.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "ui/core/UIBindings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace GameUI {

const UIChildren<BattleLoadingView>& BattleLoadingView::BoundChildren() {
    static const UIChildren<BattleLoadingView> children{
        {"m_go_root", &BattleLoadingView::m_go_root},
        {"m_go_root/m_text_progress", &BattleLoadingView::m_text_progress},
        {"m_go_root/img/m_img_progress", &BattleLoadingView::m_img_progress},
    };
    return children;
}

void BattleLoadingView::DeclareBindings() {
    UIBindings::DeclareWindow<BattleLoadingView>();
}

void BattleLoadingView::OnScriptGenerator() {
    UIBindings::Bind(*this);
    if (m_go_root == nullptr || m_text_progress == nullptr || m_img_progress == nullptr)
        engine::log::Error("battle loading window: a bound child is missing");
}

// Rounds to the nearest whole: 0.256 gives "26%" and 1.7 gives "100%". NaN and infinity give "0%";
// clamping alone would let NaN through to the rounding.
std::string BattleLoadingView::Percent(float progress) {
    const float clamped = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
    return fmt::format("{}%", static_cast<int>(std::lround(clamped * 100.0f)));
}

void BattleLoadingView::OnTaskStart() {
    OnTaskLoading(0.0f);
}

void BattleLoadingView::OnTaskLoading(float progress) {
    // Limited the same way as in Percent, so bar and text agree.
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
