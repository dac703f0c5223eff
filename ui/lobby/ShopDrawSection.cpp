/*
 * Builds the texts and the closing steps shared by the draw-pool sections: quality names become
 * coloured strings, go into a localized format and land on a label, and a null label is skipped.
 */
#include "ui/lobby/ShopDrawSection.h"

#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "shell/LocalizationText.h"
#include "ui/core/DrawCardRewardViews.h"
#include "ui/core/UIMgr.h"

#include <utility>

namespace GameUI::ShopDrawSection {

std::function<void()> SuccessRoutine(std::function<void()> refresh) {
    return [refresh = std::move(refresh)] {
        // The section is redrawn before the popup is opened over it.
        refresh();
        UIMgr::Instance().ShowWindow<DrawCardRewardView>();
    };
}

std::string QualityName(GameConfig::Enum::PropQuality quality, bool super) {
    return GameModule::EquipmentHelper::GetColorStr(quality, super);
}

void SetText(engine::Text* text, const std::string& format, std::vector<std::string> args) {
    if (text != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*text, format, GameConfig::Enum::TextSheet::UI,
                                                  std::move(args));
    }
}

void SetMustHit(engine::Text* text, int leftTime, GameConfig::Enum::PropQuality quality, bool super) {
    // One is added because the counter leaves out the guaranteed draw itself: 9 reads as 10, and 0
    // reads as 1, the very next draw.
    SetText(text, "{0}次内必出{1}装备", {std::to_string(leftTime + 1), QualityName(quality, super)});
}

} // namespace GameUI::ShopDrawSection
