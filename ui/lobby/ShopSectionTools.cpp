/*
 * Shows, badges and lays out the cells of a shop section through free functions that keep no state
 * of their own. A cell hands its badge pointer to UpdateRed, which makes the widget when needed
 * and returns 0 or 1; a section can gather those numbers for SetSharedBadge, which reduces them to
 * one red-dot node.
 */
#include "ui/lobby/ShopSectionTools.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "meta/ModuleLinks.h"
#include "shell/AdManager.h"
#include "ui/core/RedotWidget.h"

#include <algorithm>
#include <string>

namespace GameUI::ShopSectionTools {

namespace {
constexpr const char* kShopAtlas = "SpriteAtlas/Icons/Shop";
constexpr int kColumns = 3;
constexpr float kGridSpacing = 12.0f;
} // namespace

void SetActive(engine::SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

void SetShopSprite(engine::UiImage* image, int spriteId) {
    if (image != nullptr) {
        image->SetSprite(engine::Assets::Instance().LoadSprite(kShopAtlas, std::to_string(spriteId)));
    }
}

void PressAdButton(engine::SceneObject* object) {
    if (engine::Button* button = object == nullptr ? nullptr : object->GetComponent<engine::Button>()) {
        button->OnClick().Invoke();
    }
}

int UpdateRed(UIWindowWidget& cell, RedotWidget*& badge, bool isRed) {
    // The caller's pointer is filled in here, so later calls reuse the widget; while it stays
    // null, creation is tried again.
    if (badge == nullptr) {
        if (engine::SceneObject* root = cell.FindChild("m_btn_Main/RedotRoot")) {
            badge = cell.CreateWidgetByResPath<RedotWidget>(RedotWidget::kLayout, root);
        } else {
            engine::log::Error("shop cell {}: no RedotRoot for its badge", cell.TypeName());
        }
        if (badge != nullptr) {
            badge->Init(RedotType::ShowIcon, nullptr);
        }
    }
    // Worked out even when no badge could be made, so the section's shared node still counts this
    // cell.
    const int value = isRed && AdManager::Instance().HasRewardVideo() ? 1 : 0;
    if (badge != nullptr) {
        badge->SetCount(value);
    }
    return value;
}

void SetSharedBadge(GameModule::RedotMgr::RedPathType node, const std::vector<int>& cellValues) {
    // {-1, 0, 1} lights the node; {-1, 0} or an empty list clears it.
    const bool lit = std::any_of(cellValues.begin(), cellValues.end(), [](int value) { return value > 0; });
    GameModule::SetRedNodeState(static_cast<int>(node), lit ? 1 : 0);
}

void PlaceInGrid(UIWindowWidget* cell, std::size_t index) {
    engine::RectTransform* rect = cell == nullptr ? nullptr : cell->transform();
    if (rect == nullptr) {
        return;
    }
    const auto column = static_cast<float>(index % kColumns);
    const auto row = static_cast<float>(index / kColumns);
    const glm::vec2 size = rect->Size();
    // Anchored at the content's top centre: the middle column sits on the centre line.
    rect->SetAnchorMin({0.5f, 1.0f});
    rect->SetAnchorMax({0.5f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    // The 1.0f is the middle column of three and must follow kColumns. For a 200 x 100 cell, index
    // 5 is column 2, row 1, placed at (212, -112).
    rect->SetAnchoredPosition({(column - 1.0f) * (size.x + kGridSpacing), -row * (size.y + kGridSpacing)});
}

} // namespace GameUI::ShopSectionTools
