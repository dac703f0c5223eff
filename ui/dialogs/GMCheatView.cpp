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
constexpr const char* kClearArchiveLabel = "Text";

constexpr const char* kButtons[] = {
    "m_btn_AddDiamonds", "m_btn_AddGoldCoin",    "m_btn_AddEnegry",      "m_btn_AddLevel",
    "m_btn_ClearShop",   "m_btn_ClearEquipment", "m_btn_ClearChallenge", "m_btn_ClearTalent",
    "m_btn_ClearPlayer", "m_btn_MonsterKill",    "m_btn_SevenPrg",       "m_btn_Login",
    "m_btn_SaveArchive", "m_btn_GetArchive",     "m_btn_ClearArchive",   "m_btn_UnlockTalent",
    "m_btn_Custom2",     "m_btn_PassMainLine",   "m_btn_GetProp"};
constexpr const char* kFields[] = {"m_tf_PropId", "m_tf_PropCount", "m_tf_PropQuality"};

std::string Center(std::string_view name) {
    return std::string(kCenter) + std::string(name);
}

std::string FieldText(std::string_view field, std::string_view text) {
    return Center(field) + "/" + std::string(text);
}

const std::string& TextOf(const engine::Text* text) {
    static const std::string empty;
    return text == nullptr ? empty : text->GetText();
}

} // namespace

const UIChildren<GMCheatView>& GMCheatView::BoundChildren() {
    static const UIChildren<GMCheatView> children{
        {"Main/TopPanel/m_text_Title", &GMCheatView::m_text_Title},
        {"Main/TopPanel/m_btn_Close", &GMCheatView::m_btn_Close},
        {"Main/BottomPanel/m_btn_BottomClose", &GMCheatView::m_btn_BottomClose},
    };
    return children;
}

void GMCheatView::DeclareBindings() {
    std::vector<UIBinding> bindings = UIBindings::Paths<GMCheatView>();
    for (const char* button : kButtons) {
        bindings.push_back({Center(button), BindKind::Button});
    }
    bindings.push_back({FieldText("m_tf_PropId", "m_text_PropId"), BindKind::Text});
    bindings.push_back({FieldText("m_tf_PropCount", "m_text_PropCount"), BindKind::Text});
    bindings.push_back({FieldText("m_tf_PropQuality", "m_text_PropQuality"), BindKind::Text});
    for (const char* field : kFields) {
        bindings.push_back({Center(field), BindKind::InputField});
    }
    UIBindings::DeclareWindow<GMCheatView>(std::move(bindings));
}

void GMCheatView::OnScriptGenerator() {
    UIBindings::Bind(*this);
    auto button = [this](const char* name) { return FindChildComponent<engine::Button>(Center(name)); };
    m_btn_AddDiamonds = button("m_btn_AddDiamonds");
    m_btn_AddGoldCoin = button("m_btn_AddGoldCoin");
    m_btn_AddEnegry = button("m_btn_AddEnegry");
    m_btn_AddLevel = button("m_btn_AddLevel");
    m_btn_ClearShop = button("m_btn_ClearShop");
    m_btn_ClearEquipment = button("m_btn_ClearEquipment");
    m_btn_ClearChallenge = button("m_btn_ClearChallenge");
    m_btn_ClearTalent = button("m_btn_ClearTalent");
    m_btn_ClearPlayer = button("m_btn_ClearPlayer");
    m_btn_MonsterKill = button("m_btn_MonsterKill");
    m_btn_SevenPrg = button("m_btn_SevenPrg");
    m_btn_Login = button("m_btn_Login");
    m_btn_SaveArchive = button("m_btn_SaveArchive");
    m_btn_GetArchive = button("m_btn_GetArchive");
    m_btn_ClearArchive = button("m_btn_ClearArchive");
    m_btn_UnlockTalent = button("m_btn_UnlockTalent");
    m_btn_Custom2 = button("m_btn_Custom2");
    m_btn_PassMainLine = button("m_btn_PassMainLine");
    m_btn_GetProp = button("m_btn_GetProp");
    m_tf_PropId = FindChild(Center("m_tf_PropId"));
    m_text_PropId = FindChildComponent<engine::Text>(FieldText("m_tf_PropId", "m_text_PropId"));
    m_tf_PropCount = FindChild(Center("m_tf_PropCount"));
    m_text_PropCount = FindChildComponent<engine::Text>(FieldText("m_tf_PropCount", "m_text_PropCount"));
    m_tf_PropQuality = FindChild(Center("m_tf_PropQuality"));
    m_text_PropQuality =
        FindChildComponent<engine::Text>(FieldText("m_tf_PropQuality", "m_text_PropQuality"));
}

void GMCheatView::OnRegisterEvent() {
    auto currency = [this](GameModule::PlayerCurrencyType type, float amount) {
        return [this, type, amount] { player->Currency(type).Add(amount, ChangeReason::Normal); };
    };
    auto statistic = [](DataFieldName field, double amount) {
        return [field, amount] { ModuleCenter::Instance().AddDataField(field, amount); };
    };
    using Type = GameModule::PlayerCurrencyType;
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
        if (button != nullptr) {
            button->OnClick().AddListener(action, Token());
        }
    }
}

void GMCheatView::OnCreate() {
    player = &ModuleCenter::Instance().PlayerModule();
}

void GMCheatView::OnDestroy() {
    if (confirmTimer >= 0) {
        engine::Timers::Cancel(confirmTimer);
        confirmTimer = -1;
    }
    UIWindow::OnDestroy();
}

void GMCheatView::CloseWithRewards() {
    Close();
    UIMgr::Instance().ShowWindow<PropRewardView>();
}

std::optional<int> GMCheatView::ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

void GMCheatView::OnGetProp() {
    const std::string& idText = TextOf(m_text_PropId);
    const std::string& countText = TextOf(m_text_PropCount);
    const std::string& qualityText = TextOf(m_text_PropQuality);
    const auto id = ParseInt(idText);
    const auto count = countText.empty() ? std::optional<int>(1) : ParseInt(countText);
    const auto quality = qualityText.empty() ? std::optional<int>(0) : ParseInt(qualityText);
    if (!id || !count || !quality) {
        engine::log::Error("输入数据不合法 Exception : {}",
                           fmt::format("not integers: id \"{}\", count \"{}\", quality \"{}\"", idText,
                                       countText, qualityText));
        return;
    }
    ModuleCenter& hub = ModuleCenter::Instance();
    if (!hub.IsCurrencyProp(*id) && GameModule::EquipmentHelper::GetItemConfigByID(*id) == nullptr) {
        hub.ShowMessageTip(fmt::format("No prop {} in the item table", *id));
        return;
    }
    const auto propQuality = static_cast<GameModule::PropQuality>(*quality);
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
    if (confirmTimer < 0) {
        SetClearArchiveLabel(true);
        confirmTimer = engine::Timers::Once(
            kConfirmSeconds,
            [this] {
                confirmTimer = -1;
                SetClearArchiveLabel(false);
            },
            Token());
        return;
    }
    engine::Timers::Cancel(confirmTimer);
    confirmTimer = -1;
    SetClearArchiveLabel(false);
    ArchiveMgr::Instance().TestClearArcive();
}

void GMCheatView::SetClearArchiveLabel(bool confirming) {
    if (m_btn_ClearArchive == nullptr) {
        return;
    }
    if (auto* label = m_btn_ClearArchive->Owner()->Find(kClearArchiveLabel)) {
        if (auto* text = label->GetComponent<engine::Text>()) {
            text->SetText(confirming ? "Tap again to clear" : "Clear archive");
        }
    }
}

} // namespace GameUI
