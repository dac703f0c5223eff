#pragma once

#include "config/lobby/ItemTables.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace GameUI {

// What the draw-pool sections share: their texts and the routines a draw ends with.
namespace ShopDrawSection {

// A draw that was granted redraws the section and reveals the cards (one that failed only redraws).
std::function<void()> SuccessRoutine(std::function<void()> refresh);
// The quality's name in its colour, after the super-grade mark when `super`.
std::string QualityName(GameConfig::Enum::PropQuality quality, bool super = false);
// "{0}次内必出{1}装备": the draws until the guarantee (the counter plus one) and its quality.
void SetMustHit(engine::Text* text, int leftTime, GameConfig::Enum::PropQuality quality, bool super = false);
void SetText(engine::Text* text, const std::string& format, std::vector<std::string> args);

} // namespace ShopDrawSection

} // namespace GameUI
