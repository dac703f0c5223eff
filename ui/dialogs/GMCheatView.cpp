/*
 * Ties the buttons of a panel to direct changes of player data, statistics, login and archive. The
 * binding table links scene paths to widget pointers, OnCreate fetches the player module, and
 * OnRegisterEvent gives each bound button in its list one action. Most actions go straight to a
 * module or manager, while granting a prop first parses and checks three text fields. Clearing the
 * archive takes two presses, with confirmTimer as the state between them: -1 means that no
 * confirmation is pending.
 */
#include "ui/dialogs/GMCheatView.h"

#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "meta/ModuleCenter.h"
#include "shell/ArchiveMgr.h"
#include "shell/LoginMgr.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"

#include <fmt/format.h>

#include <charconv>
#include <functional>
#include <utility>

namespace GameUI {

namespace {

using GameModule::ChangeReason;
using GameModule::DataFieldName;
using GameModule::ModuleCenter;

constexpr const char* kCenter = "Main/CenterPanel/BG/";

// kCenter already ends in a slash, so the name is appended as it stands: "m_btn_ClearArchive/Text"
// gives "Main/CenterPanel/BG/m_btn_ClearArchive/Text".
std::string Center(std::string_view name) {
    return std::string(kCenter) + std::string(name);
}

// A missing widget reads as empty text. The empty string is static because the result is a
// reference, which OnGetProp keeps through its checks.
const std::string& TextOf(const engine::Text* text) {
    static const std::string empty;
    return text == nullptr ? empty : text->GetText();
}

} // namespace

// The table is built on the first call and shared afterwards. Its paths must match the scene
// hierarchy, so renaming an object there means changing it here. Each prop input field has two
// entries: the field itself and the text child below it, from which OnGetProp reads the typed
// value.
const UIChildren<GMCheatView>& GMCheatView::BoundChildren() {
    static const UIChildren<GMCheatView> children{
        {"Main/TopPanel/m_text_Title", &GMCheatView::m_text_Title},
        {"Main/TopPanel/m_btn_Close", &GMCheatView::m_btn_Close},
        {"Main/BottomPanel/m_btn_BottomClose", &GMCheatView::m_btn_BottomClose},
        {Center("m_btn_AddDiamonds"), &GMCheatView::m_btn_AddDiamonds},
        {Center("m_btn_AddGoldCoin"), &GMCheatView::m_btn_AddGoldCoin},
        {Center("m_btn_AddEnegry"), &GMCheatView::m_btn_AddEnegry},
        {Center("m_btn_AddLevel"), &GMCheatView::m_btn_AddLevel},
        {Center("m_btn_ClearShop"), &GMCheatView::m_btn_ClearShop},
        {Center("m_btn_ClearEquipment"), &GMCheatView::m_btn_ClearEquipment},
        {Center("m_btn_ClearChallenge"), &GMCheatView::m_btn_ClearChallenge},
        {Center("m_btn_ClearTalent"), &GMCheatView::m_btn_ClearTalent},
        {Center("m_btn_ClearPlayer"), &GMCheatView::m_btn_ClearPlayer},
        {Center("m_btn_MonsterKill"), &GMCheatView::m_btn_MonsterKill},
        {Center("m_btn_SevenPrg"), &GMCheatView::m_btn_SevenPrg},
        {Center("m_btn_Login"), &GMCheatView::m_btn_Login},
        {Center("m_btn_SaveArchive"), &GMCheatView::m_btn_SaveArchive},
        {Center("m_btn_GetArchive"), &GMCheatView::m_btn_GetArchive},
        {Center("m_btn_ClearArchive"), &GMCheatView::m_btn_ClearArchive},
        {Center("m_btn_UnlockTalent"), &GMCheatView::m_btn_UnlockTalent},
        {Center("m_btn_Custom2"), &GMCheatView::m_btn_Custom2},
        {Center("m_btn_PassMainLine"), &GMCheatView::m_btn_PassMainLine},
        {Center("m_btn_GetProp"), &GMCheatView::m_btn_GetProp},
        {Center("m_btn_ClearArchive/Text"), &GMCheatView::m_text_ClearArchive},
        {Center("m_tf_PropId"), &GMCheatView::m_tf_PropId, BindKind::InputField},
        {Center("m_tf_PropId/m_text_PropId"), &GMCheatView::m_text_PropId},
        {Center("m_tf_PropCount"), &GMCheatView::m_tf_PropCount, BindKind::InputField},
        {Center("m_tf_PropCount/m_text_PropCount"), &GMCheatView::m_text_PropCount},
        {Center("m_tf_PropQuality"), &GMCheatView::m_tf_PropQuality, BindKind::InputField},
        {Center("m_tf_PropQuality/m_text_PropQuality"), &GMCheatView::m_text_PropQuality},
    };
    return children;
}

void GMCheatView::DeclareBindings() {
    UIBindings::DeclareWindow<GMCheatView>();
}

void GMCheatView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void GMCheatView::OnRegisterEvent() {
    // Captures the window rather than the module, so player is read when the button is pressed.
    // OnCreate must therefore have run before the first press, but not before this registration.
    auto currency = [this](GameModule::PlayerCurrencyType type, float amount) {
        return [this, type, amount] { player->Currency(type).Add(amount, ChangeReason::Normal); };
    };
    // Needs nothing from the window: field and amount are copied into the action, and the module
    // centre is looked up at each press.
    auto statistic = [](DataFieldName field, double amount) {
        return [field, amount] { ModuleCenter::Instance().AddDataField(field, amount); };
    };
    using Type = GameModule::PlayerCurrencyType;
    // The array and the two helpers above end with this call, so an action may capture values or
    // the window but no reference to these locals.
    const std::pair<engine::Button*, std::function<void()>> actions[] = {
        {m_btn_Close, [this] { CloseWithRewards(); }},
        {m_btn_BottomClose, [this] { CloseWithRewards(); }},
        {m_btn_AddDiamonds, currency(Type::Diamonds, 10000.0f)},
        {m_btn_AddGoldCoin, currency(Type::GoldCoin, 10000.0f)},
        {m_btn_AddEnegry, currency(Type::Energy, 50.0f)},
        {m_btn_AddLevel, currency(Type::Level, 1.0f)},
        {m_btn_PassMainLine, [this] { player->OnSurvival(player->GetChapter(), 1000, true); }},
        {m_btn_ClearShop, [] { ModuleCenter::Instance().ShopModule().TestClearShopData(); }},
        {m_btn_ClearEquipment, [] { ModuleCenter::Instance().EquipmentModule().TestClearEquipmentData(); }},
        {m_btn_ClearChallenge, [] { ModuleCenter::Instance().ChallengeModule().TestClearChallengeData(); }},
        {m_btn_ClearTalent, [] { ModuleCenter::Instance().TalentModule().TestClearTalentData(); }},
        {m_btn_ClearPlayer, [this] { player->TestClearPlayerData(); }},
        {m_btn_Login, [] { LoginMgr::Instance().Login(); }},
        {m_btn_SaveArchive, [] { ArchiveMgr::Instance().SaveArchive(); }},
        {m_btn_GetArchive, [] { ArchiveMgr::Instance().GetArchive(); }},
        {m_btn_ClearArchive, [this] { OnClearArchive(); }},
        {m_btn_UnlockTalent, [] { ModuleCenter::Instance().TalentModule().TestUnlockTalent(); }},
        {m_btn_MonsterKill, statistic(DataFieldName::MonsterKill, 10000.0)},
        {m_btn_SevenPrg, statistic(DataFieldName::SevenDayPointCollect, 100.0)},
        {m_btn_GetProp, [this] { OnGetProp(); }},
    };
    for (const auto& [button, action] : actions) {
        // A widget pointer starts as null and stays so if binding did not fill it; that button is
        // passed over and the others still work.
        if (button != nullptr) {
            button->OnClick().AddListener(action, Token());
        }
    }
}

void GMCheatView::OnCreate() {
    // Keeps a plain pointer, so the module has to outlive the last button press of this window.
    player = &ModuleCenter::Instance().PlayerModule();
}

void GMCheatView::OnDestroy() {
    // A pending confirmation would still call back into this window to reset its label, so it is
    // cancelled before the base class tears down.
    if (confirmTimer >= 0) {
        engine::Timers::Cancel(confirmTimer);
        confirmTimer = -1;
    }
    UIWindow::OnDestroy();
}

// Both close buttons lead here, so leaving the panel by either one also opens the reward window.
void GMCheatView::CloseWithRewards() {
    Close();
    UIMgr::Instance().ShowWindow<PropRewardView>();
}

// from_chars takes a leading minus but no plus sign or leading space, and reports a value too
// large for int as an error. So "-5" parses, while "+5", " 5" and "99999999999" give none.
std::optional<int> GMCheatView::ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use and still reports success, so "12a"
    // would pass as 12 without the comparison of stop with end.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Grants a prop in three stages: parse the fields, look up the id, check quality and count. Each
// failure returns before AddProp, so bad input changes nothing.
void GMCheatView::OnGetProp() {
    const std::string& idText = TextOf(m_text_PropId);
    const std::string& countText = TextOf(m_text_PropCount);
    const std::string& qualityText = TextOf(m_text_PropQuality);
    const auto id = ParseInt(idText);
    // Only the id is required. An empty count means 1 and an empty quality means 0, but text that
    // is present and not an integer is refused rather than replaced by the default.
    const auto count = countText.empty() ? std::optional<int>(1) : ParseInt(countText);
    const auto quality = qualityText.empty() ? std::optional<int>(0) : ParseInt(qualityText);
    if (!id || !count || !quality) {
        engine::log::Error("输入数据不合法 Exception : {}",
                           fmt::format("not integers: id \"{}\", count \"{}\", quality \"{}\"", idText,
                                       countText, qualityText));
        return;
    }
    ModuleCenter& hub = ModuleCenter::Instance();
    // Currency props are accepted without a lookup in the item table; any other id needs an entry
    // there.
    if (!hub.IsCurrencyProp(*id) && GameModule::EquipmentHelper::GetItemConfigByID(*id) == nullptr) {
        hub.ShowMessageTip(fmt::format("No prop {} in the item table", *id));
        return;
    }
    const auto propQuality = static_cast<GameModule::PropQuality>(*quality);
    // The cast above accepts any integer, so membership of the enum has to be tested before the
    // value is used as a quality. A count of zero or less is refused as well, which keeps this
    // path from taking props away.
    if (!GameConfig::Enum::IsMember(propQuality) || *count <= 0) {
        hub.ShowMessageTip(fmt::format("Quality {} or count {} is out of range", *quality, *count));
        return;
    }
    hub.AddProp(*id, *count, propQuality, ChangeReason::Normal);
    UIMgr::Instance().ShowWindow<PropRewardView>();
}

// The first press asks; a second one soon after clears the local archive, and the server copy
// stays as it is.
void GMCheatView::OnClearArchive() {
    // With a window of 3 seconds, a press at 0 s asks and one at 2 s clears. A second press at 4 s
    // finds the timer already run out and asks again.
    if (confirmTimer < 0) {
        SetClearArchiveLabel(true);
        confirmTimer = engine::Timers::Once(
            kConfirmSeconds,
            [this] {
                // Forgetting the expired timer makes the next press ask again; with the old id
                // left in place it would clear at once.
                confirmTimer = -1;
                SetClearArchiveLabel(false);
            },
            Token());
        return;
    }
    // The confirmation is ended before the archive is cleared, so the old timer cannot fire later
    // and reset the state of a new confirmation.
    engine::Timers::Cancel(confirmTimer);
    confirmTimer = -1;
    SetClearArchiveLabel(false);
    ArchiveMgr::Instance().TestClearArcive();
}

void GMCheatView::SetClearArchiveLabel(bool confirming) {
    if (m_btn_ClearArchive == nullptr) {
        return;
    }
    if (m_text_ClearArchive != nullptr) {
        m_text_ClearArchive->SetText(confirming ? "Tap again to clear" : "Clear archive");
    }
}

} // namespace GameUI
