/*
 * Paints a pool's buy button from the player's keys and the pool's price table, and passes a press
 * on to the action its user gave. OnCreate fetches the draw module that the key test, the rules
 * lookup and the remaining-draws text rely on, so it must run before them. Init stores its
 * arguments and hooks up the badge but paints nothing; icon, count and label appear with Refresh,
 * which has to be called again when keys or pool state change.
 */
#include "ui/core/DrawCardBtnWidget.h"

#include "engine/assets/Assets.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"
#include "meta/ShopModuleDrawCard.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "ui/core/LobbyRedot.h"
#include "ui/core/UIBindings.h"

#include <algorithm>

namespace GameUI {

namespace {
constexpr const char* kEquipAtlas = "SpriteAtlas/Icons/Equip";
constexpr const char* kShopAtlas = "SpriteAtlas/Icons/Shop";
constexpr GameConfig::Enum::TextSheet kUI = GameConfig::Enum::TextSheet::UI;
} // namespace

const UIChildren<DrawCardBtnWidget>& DrawCardBtnWidget::BoundChildren() {
    static const UIChildren<DrawCardBtnWidget> children{
        {"m_btn_Buy", &DrawCardBtnWidget::m_btn_Buy},
        {"m_btn_Buy/m_img_CostIcon", &DrawCardBtnWidget::m_img_CostIcon},
        {"m_btn_Buy/m_text_Desc", &DrawCardBtnWidget::m_text_Desc},
        {"m_btn_Buy/m_text_CostCount", &DrawCardBtnWidget::m_text_CostCount},
    };
    return children;
}

void DrawCardBtnWidget::DeclareBindings() {
    UIBindings::Declare({"DrawCardBtnWidget", kLayout, UIBindings::Paths<DrawCardBtnWidget>()});
}

void DrawCardBtnWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void DrawCardBtnWidget::OnRegisterEvent() {
    if (m_btn_Buy != nullptr) {
        m_btn_Buy->OnClick().AddListener(
            [this] {
                // The action is read at press time, so the button can be wired before Init sets
                // it.
                if (clickAction) {
                    clickAction(poolId);
                }
            },
            Token());
    }
}

void DrawCardBtnWidget::OnCreate() {
    drawPart = &GameModule::ModuleCenter::Instance().ShopModule().DrawCardPart();
}

void DrawCardBtnWidget::Init(int pool, std::function<void(int)> action, int rank,
                             GameModule::RedotMgr::RedPathType badge) {
    poolId = pool;
    clickAction = std::move(action);
    priceRank = rank;
    redPathType = badge;
    if (redPathType != GameModule::RedotMgr::RedPathType::None) {
        CreatRedPoint(*this, gameObject(), static_cast<int>(redPathType));
    }
}

void DrawCardBtnWidget::SetBg(const std::string& bg) {
    if (auto* image = m_btn_Buy == nullptr ? nullptr : m_btn_Buy->Owner()->GetComponent<engine::UiImage>()) {
        image->SetSprite(engine::Assets::Instance().LoadSprite(kShopAtlas, bg));
    }
}

bool DrawCardBtnWidget::KeyMode() const {
    // Price-only decides first; the module is then not asked about keys.
    return !priceOnly && drawPart->GetByKeyOrDiamonds(poolId);
}

// Goes from the pool id to the pool's state, then from the state's type to the constant rules
// shared by that type.
const GameConfig::Shop::PoolInfo* DrawCardBtnWidget::Rules() const {
    const auto& pools = drawPart->GetPoolInfo();
    const auto state = pools.find(poolId);
    return state == pools.end() ? nullptr
                                : GameModule::ShopModuleDrawCard::GetPoolConstant(state->second.type);
}

void DrawCardBtnWidget::Refresh() {
    const auto* rules = Rules();
    if (rules == nullptr) {
        return;
    }
    // A KeyID below 1 counts as no keys, without a lookup.
    const int keys = rules->KeyID >= 1 ? GameModule::EquipmentHelper::GetPropCount(rules->KeyID) : 0;
    // The values start out as for a key draw: with 2 keys the count reads 2/1 and the badge is 1.
    // The price branch below replaces all four.
    int icon = rules->KeyID;
    std::string count = std::to_string(keys) + "/1";
    std::string label = "买一个";
    int badge = keys > 0 ? 1 : 0;
    if (!KeyMode()) {
        // A rank outside the price table leaves the button as it was last painted, badge included,
        // because nothing has been written yet.
        if (priceRank < 0 || priceRank >= static_cast<int>(rules->PriceInfo.size())) {
            return;
        }
        const auto& price = rules->PriceInfo[static_cast<std::size_t>(priceRank)];
        icon = price.CostID;
        count = "x" + std::to_string(price.CostCount);
        label = price.Times == 1 ? "买一个" : "买十个";
        // A press here spends currency: nothing waits to be claimed.
        badge = 0;
    }
    if (m_img_CostIcon != nullptr) {
        m_img_CostIcon->SetSprite(engine::Assets::Instance().LoadSprite(kEquipAtlas, std::to_string(icon)));
    }
    if (m_text_CostCount != nullptr) {
        m_text_CostCount->SetText(count);
    }
    if (m_text_Desc != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_Desc, label, kUI);
    }
    if (redPathType != GameModule::RedotMgr::RedPathType::None) {
        GameModule::SetRedNodeState(static_cast<int>(redPathType), badge);
    }
}

std::string DrawCardBtnWidget::GetLeftTimesStr() const {
    const auto* rules = Rules();
    const int max = rules == nullptr ? 0 : rules->DailyGetMaxTimes;
    // Clamped, so -1 left of 10 reads 0/10; a pool without rules shows a maximum of 0.
    const int left = std::max(0, drawPart->LeftTimesToday(poolId));
    return LocalizationMgr::Instance().GetTextFormat("今日剩余次数：{0}", kUI,
                                                     std::to_string(left) + "/" + std::to_string(max));
}

} // namespace GameUI
