#pragma once

#include "meta/RedotMgr.h"
#include "ui/core/UIWindowWidget.h"

#include <vector>

namespace engine {
class UiImage;
}

class RedotWidget;

namespace GameUI {

// What the shop's daily and gold sections share.
namespace ShopSectionTools {

void SetActive(engine::SceneObject* object, bool active);
// The sprite of that id in the shop icon atlas.
void SetShopSprite(engine::UiImage* image, int spriteId);
// Presses the ad button on `object`, as a tap on it would.
void PressAdButton(engine::SceneObject* object);
// Lights the cell's own bare-dot badge (under "m_btn_Main/RedotRoot", made on first use) when
// `isRed` and an ad is ready, else clears it; returns the value shown.
int UpdateRed(UIWindowWidget& cell, RedotWidget*& badge, bool isRed);
// The section's tree node is lit while any of its cells is (values -1, no badge, count as unlit).
void SetSharedBadge(GameModule::RedotMgr::RedPathType node, const std::vector<int>& cellValues);

// Puts the index-th cell in rows of three, left to right and top to bottom.
void PlaceInGrid(UIWindowWidget* cell, std::size_t index);

} // namespace ShopSectionTools

} // namespace GameUI
