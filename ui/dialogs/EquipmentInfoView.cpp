/*
 * Drives the equipment detail window from a request held by ShowPropMgr. OnCreate fixes the mode,
 * OnVisible fetches that mode's request and hands it to one of the Show functions, and these end
 * up in ShowEquipmentPanel, which draws the part common to the modes. UID is set only for an owned
 * piece, and the upgrade, wear and decompose paths look the piece up by it afresh, so they see the
 * level the equipment module currently holds. Widgets have to be bound before events are
 * registered, and the preview icons collected there have to exist before a preview is shown.
 */
#include "ui/dialogs/EquipmentInfoView.h"

#include "config/battle/SkillTables.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "meta/EquipmentHelper.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/GameUITool.h"
#include "ui/core/ItemCellParts.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"

#include <fmt/format.h>

#include <algorithm>

namespace GameUI {

namespace {

using GameConfig::Enum::TextSheet;
using GameModule::EquipmentHelper;
using GameModule::ErrorCode;
using GameModule::PropQuality;
using GameModule::ShowPropType;

constexpr const char* kEntryGroup =
    "Main/m_animation_centerPanel/BG/EntryPanel/Scroll View/Viewport/Content/m_tf_EntryGroup";

// ShowBuy compares the offer's cost prop with this id: a match prices the offer in diamonds, and a
// different id falls back to gold coins.
constexpr int kDiamondsProp = 1001001;
// Scale of the preview icons that are not selected; the selected one grows to 1.0.
constexpr float kPreviewScale = 0.8f;
constexpr float kPreviewTween = 0.2f;

std::string Text(std::string_view key, TextSheet sheet) {
    return LocalizationMgr::Instance().GetText(key, sheet);
}

using GameUITool::SetShown;

// The sprite name is the icon id written as a decimal string. White is passed because the props
// drawn through here, a currency or an upgrade material, come without a quality of their own.
void SetIcon(engine::UiImage* image, int id) {
    if (image != nullptr) {
        ItemCell::SetSprite(engine::Handle<engine::UiImage>(image),
                            std::to_string(EquipmentHelper::GetIconID(id, PropQuality::White)));
    }
}

GameModule::EquipmentModule& Equipment() {
    return GameModule::ModuleCenter::Instance().EquipmentModule();
}

// Read from the player module on each call, so a cost drawn after an upgrade compares against the
// balance left by it. It is a float because the amount and the costs it is compared with are
// floats.
float Gold() {
    return GameModule::ModuleCenter::Instance().PlayerModule().GoldCoin().Value();
}

} // namespace

const UIChildren<EquipmentInfoView>& EquipmentInfoView::BoundChildren() {
    // Built once, on the first call, and shared by later ones. Each path has to match the object
    // hierarchy of the layout, so renaming or moving an object there means changing its entry here
    // too.
    static const UIChildren<EquipmentInfoView> children{
        {"Main/TopPanel/m_text_Title", &EquipmentInfoView::m_text_Title},
        {"Main/TopPanel/m_btn_Close", &EquipmentInfoView::m_btn_Close},
        {"Main/m_animation_centerPanel", &EquipmentInfoView::m_animation_centerPanel},
        {"Main/m_animation_centerPanel/BG/Desc/ScrollView/Viewport/Content/m_text_Desc",
         &EquipmentInfoView::m_text_Desc},
        {"Main/m_animation_centerPanel/BG/m_img_Quality", &EquipmentInfoView::m_img_Quality},
        {"Main/m_animation_centerPanel/BG/m_text_Quality", &EquipmentInfoView::m_text_Quality},
        {"Main/m_animation_centerPanel/BG/m_text_Level", &EquipmentInfoView::m_text_Level},
        {"Main/m_animation_centerPanel/BG/m_tf_ItemRoot", &EquipmentInfoView::m_tf_ItemRoot, BindKind::Rect},
        {"Main/m_animation_centerPanel/BG/m_tf_ItemRoot/m_tf_EquipmentItem",
         &EquipmentInfoView::m_tf_EquipmentItem, BindKind::Rect},
        {"Main/m_animation_centerPanel/BG/Attribute/m_text_Attribute", &EquipmentInfoView::m_text_Attribute},
        {"Main/m_animation_centerPanel/BG/Attribute/m_go_Attribute_ATK",
         &EquipmentInfoView::m_go_Attribute_ATK},
        {"Main/m_animation_centerPanel/BG/Attribute/m_go_Attribute_HP",
         &EquipmentInfoView::m_go_Attribute_HP},
        {"Main/m_animation_centerPanel/BG/m_btn_Decompose", &EquipmentInfoView::m_btn_Decompose},
        {kEntryGroup, &EquipmentInfoView::m_tf_EntryGroup, BindKind::Rect},
        {UIIndexed{std::string(kEntryGroup) + "/Entry{}/m_text_Entry{}", 1},
         &EquipmentInfoView::m_text_Entry},
        {"Main/m_go_UpgradePanel", &EquipmentInfoView::m_go_UpgradePanel},
        {"Main/m_go_UpgradePanel/m_text_GoldCoin", &EquipmentInfoView::m_text_GoldCoin},
        {"Main/m_go_UpgradePanel/m_text_Drawing", &EquipmentInfoView::m_text_Drawing},
        {"Main/m_go_UpgradePanel/m_text_Drawing/m_img_DrawingIcon", &EquipmentInfoView::m_img_DrawingIcon},
        {"Main/m_go_UpgradePanel/m_btn_Equipt", &EquipmentInfoView::m_btn_Equipt},
        {"Main/m_go_UpgradePanel/m_btn_Equipt/m_text_EquipBtn", &EquipmentInfoView::m_text_EquipBtn},
        {"Main/m_go_UpgradePanel/m_btn_Upgrade", &EquipmentInfoView::m_btn_Upgrade},
        {"Main/m_go_UpgradePanel/m_btn_Upgrade/m_text_UpgradeBtn", &EquipmentInfoView::m_text_UpgradeBtn},
        {"Main/m_go_UpgradePanel/m_btn_Upgrade/m_tf_upgradeRed", &EquipmentInfoView::m_tf_upgradeRed,
         BindKind::Rect},
        {"Main/m_go_UpgradePanel/m_btn_UpOneClick", &EquipmentInfoView::m_btn_UpOneClick},
        {"Main/m_go_UpgradePanel/m_btn_UpOneClick/m_text_UpOneClickBtn",
         &EquipmentInfoView::m_text_UpOneClickBtn},
        {"Main/m_go_PreViewPanel", &EquipmentInfoView::m_go_PreViewPanel},
        {"Main/m_go_BuyPanel", &EquipmentInfoView::m_go_BuyPanel},
        {"Main/m_go_BuyPanel/m_btn_Buy", &EquipmentInfoView::m_btn_Buy},
        {"Main/m_go_BuyPanel/m_btn_Buy/m_img_Cost_Icon", &EquipmentInfoView::m_img_Cost_Icon},
        {"Main/m_go_BuyPanel/m_btn_Buy/m_text_Cost_Count", &EquipmentInfoView::m_text_Cost_Count},
    };
    return children;
}

void EquipmentInfoView::DeclareBindings() {
    UIBindings::DeclareWindow<EquipmentInfoView>();
}

void EquipmentInfoView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void EquipmentInfoView::OnRegisterEvent() {
    // Takes a member function pointer so that one helper serves the six buttons. A button that was
    // not bound is passed over, and the others still get their handlers.
    const auto on = [this](engine::Button* button, void (EquipmentInfoView::*handler)()) {
        if (button != nullptr) {
            button->OnClick().AddListener([this, handler] { (this->*handler)(); }, Token());
        }
    };
    on(m_btn_Close, &EquipmentInfoView::Close);
    on(m_btn_Decompose, &EquipmentInfoView::OnDecomposeClick);
    on(m_btn_Equipt, &EquipmentInfoView::OnEquipClick);
    on(m_btn_Upgrade, &EquipmentInfoView::OnUpgradeClick);
    on(m_btn_UpOneClick, &EquipmentInfoView::OnUpOneClick);
    on(m_btn_Buy, &EquipmentInfoView::OnBuyClick);
    // Without a preview panel preViewIcons stays empty, and the loops over it in ShowPreView and
    // ShowPreViewItem then do nothing.
    if (m_go_PreViewPanel == nullptr) {
        return;
    }
    for (int i = 0; i < m_go_PreViewPanel->ChildCount(); ++i) {
        engine::SceneObject* slot = m_go_PreViewPanel->Child(i);
        // The icon is the slot's third child, so a slot needs at least three children to have one.
        engine::SceneObject* icon = slot->ChildCount() > 2 ? slot->Child(2) : nullptr;
        // A null is stored for a slot without an icon, instead of skipping it. That keeps slot i,
        // preViewIcons[i] and preViewIDs[i] in step, which ShowPreView and the toggle callback
        // depend on.
        preViewIcons.push_back(icon == nullptr ? nullptr : icon->GetComponent<engine::UiImage>());
        if (auto* toggle = slot->GetComponent<engine::Toggle>()) {
            toggle->OnValueChanged().AddListener(
                [this, i](bool on) {
                    // Selecting a slot may also switch another toggle off. Reacting to the
                    // switch-on alone gives one sound and one redraw per selection.
                    if (on) {
                        engine::Audio::Instance().PlaySound(kButtonSound);
                        ShowPreViewItem(i);
                    }
                },
                Token());
        }
    }
}

void EquipmentInfoView::OnCreate() {
    // The requested mode is a static of ShowPropMgr, so it is copied here. Later requests that
    // change the static do not alter the mode of this window.
    showType = GameModule::ShowPropMgr::showType;
    // Filled here and not in the constructor because the panel pointers are null until binding has
    // run. EquipmentNone maps to null on purpose: it is a known mode that has no bottom panel.
    panelDic = {{ShowPropType::Equipment, m_go_UpgradePanel},
                {ShowPropType::PoolSPreView, m_go_PreViewPanel},
                {ShowPropType::Buy, m_go_BuyPanel},
                {ShowPropType::EquipmentNone, nullptr}};
    itemScript = m_tf_EquipmentItem == nullptr ? nullptr : m_tf_EquipmentItem->GetComponent<EquipmentItem>();
    if (itemScript != nullptr) {
        // Null stands where a click callback would go: the cell already is the piece being shown
        // in detail, so a click on it opens nothing.
        itemScript->Init(nullptr);
    }
}

void EquipmentInfoView::OnDestroy() {
    // Runs in every mode, although only ShowBuy calls Init on the widget.
    priceWidget.Release();
}

// Picks the bottom panel first and then fills the window. The fields of the request change meaning
// with the mode: ParamInt1 is the UID of an owned piece in Equipment mode but the config id in
// EquipmentNone mode, where ParamInt2 is the level.
void EquipmentInfoView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    const GameModule::ShowPropMgr::ShowPropInfo info =
        GameModule::ShowPropMgr::Instance().GetShowPropInfo(showType);
    ShowPanelOf(showType);
    switch (showType) {
    case ShowPropType::Equipment:
        ShowEquipment(info);
        break;
    case ShowPropType::Buy:
        ShowBuy(info);
        break;
    case ShowPropType::PoolSPreView:
        ShowPreView(info);
        break;
    case ShowPropType::EquipmentNone:
        ShowEquipmentPanel(info.ParamInt1, info.ParamInt2, info.ParamQuality1);
        break;
    default:
        engine::log::Error("EquipmentInfoView: no panel for mode {}", static_cast<int>(showType));
        break;
    }
}

// Hides the three panels before showing one, so the visible one does not depend on how the layout
// was saved. A mode that is absent from panelDic, or mapped to null, leaves them all hidden; this
// relies on SetShown accepting null.
void EquipmentInfoView::ShowPanelOf(ShowPropType type) {
    for (engine::SceneObject* panel : {m_go_UpgradePanel, m_go_PreViewPanel, m_go_BuyPanel}) {
        SetShown(panel, false);
    }
    const auto it = panelDic.find(type);
    SetShown(it == panelDic.end() ? nullptr : it->second, true);
}

void EquipmentInfoView::ShowEquipment(const GameModule::ShowPropMgr::ShowPropInfo& info) {
    // Stored before the lookup because ShowEquipmentPanel and ShowUpgradePanel read the member. If
    // no piece has this UID, the detail part and the costs are left undrawn.
    UID = info.ParamInt1;
    const GameModule::EquipmentStructInfo* item = EquipmentHelper::GetItem(UID);
    if (item == nullptr) {
        return;
    }
    ShowEquipmentPanel(item->ID, item->Level, item->Quality);
    ShowUpgradePanel();
}

// ParamInt2 is the config id of the offered piece, ParamInt4 the cost prop and ParamInt5 the
// amount handed to the price widget. The callback is kept until OnBuyClick runs it. The offer is
// shown at level 1, since it is not an owned piece with a level.
void EquipmentInfoView::ShowBuy(const GameModule::ShowPropMgr::ShowPropInfo& info) {
    buyAction = info.CallBack;
    SetIcon(m_img_Cost_Icon, info.ParamInt4);
    priceWidget.Init(m_text_Cost_Count,
                     info.ParamInt4 == kDiamondsProp ? GameModule::PlayerCurrencyType::Diamonds
                                                     : GameModule::PlayerCurrencyType::GoldCoin,
                     info.ParamInt5);
    ShowEquipmentPanel(info.ParamInt2, 1, info.ParamQuality1);
}

// Matches pieces to slots by index. With 3 pieces and 5 slots, slots 0 to 2 are shown and 3 and 4
// hidden; with 7 pieces, the last two are logged as left out.
void EquipmentInfoView::ShowPreView(const GameModule::ShowPropMgr::ShowPropInfo& info) {
    preViewIDs = info.ParamIntArr1;
    if (preViewIDs.size() > preViewIcons.size()) {
        engine::log::Warning("EquipmentInfoView: {} preview pieces for {} slots; the rest are left out",
                             preViewIDs.size(), preViewIcons.size());
    }
    for (std::size_t i = 0; i < preViewIcons.size(); ++i) {
        engine::UiImage* icon = preViewIcons[i];
        if (icon == nullptr) {
            continue;
        }
        const bool used = i < preViewIDs.size();
        // The icon's parent is the whole slot, so hiding it removes the toggle along with the
        // picture.
        SetShown(icon->Owner()->Parent(), used);
        if (used) {
            ItemCell::SetSprite(
                engine::Handle<engine::UiImage>(icon),
                std::to_string(EquipmentHelper::GetIconID(preViewIDs[i], PropQuality::Purple)));
            // Every used icon starts small; the ShowPreViewItem(0) call below then enlarges the
            // first one.
            icon->Owner()->SetLocalScale(glm::vec3(kPreviewScale));
        }
    }
    ShowPreViewItem(0);
}

// Reached from ShowPreView for the first piece and from the toggles afterwards. An index without a
// piece is ignored, which covers an empty preview list and slots beyond the last piece.
void EquipmentInfoView::ShowPreViewItem(int index) {
    if (index < 0 || index >= static_cast<int>(preViewIDs.size())) {
        return;
    }
    ShowEquipmentPanel(preViewIDs[static_cast<std::size_t>(index)], 1, PropQuality::Purple);
    // Goes over all used icons, so the one selected before shrinks back without its index having
    // to be remembered.
    for (std::size_t i = 0; i < preViewIcons.size() && i < preViewIDs.size(); ++i) {
        if (engine::UiImage* icon = preViewIcons[i]) {
            engine::tween::Scale(*icon->Owner(), static_cast<int>(i) == index ? 1.0f : kPreviewScale,
                                 kPreviewTween);
        }
    }
}

void EquipmentInfoView::ShowLevel(int level, int cap) {
    if (m_text_Level != nullptr) {
        m_text_Level->SetText(fmt::format("{} {}/{}", Text("等级：", TextSheet::UI), level, cap));
    }
}

// Shows a single main attribute. HP above zero selects the HP icon and value; otherwise the attack
// icon appears with DAMAGE. HP 12.5 reads "+12.5", and a piece that has both values shows HP
// alone.
void EquipmentInfoView::ShowAttribute(int id, int level, PropQuality quality) {
    const GameModule::EquipmentBaseAttribute attribute = EquipmentHelper::GetOneAttribute(id, level, quality);
    const bool hp = attribute.HP > 0.0f;
    SetShown(m_go_Attribute_HP, hp);
    SetShown(m_go_Attribute_ATK, !hp);
    if (m_text_Attribute != nullptr) {
        m_text_Attribute->SetText("+" + fmt::format("{}", hp ? attribute.HP : attribute.DAMAGE));
    }
}

// Draws everything above the bottom panel. It depends on showType and UID besides its arguments,
// so both must be set first. A missing config row or quality row does not stop it: the title or
// quality text stays as it was, and the description falls back to a placeholder.
void EquipmentInfoView::ShowEquipmentPanel(int id, int level, PropQuality quality) {
    const auto* row = EquipmentHelper::GetItemConfigByID(id);
    const auto* show = EquipmentHelper::GetQualityShowInfo(quality);
    if (m_text_Title != nullptr && row != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_Title, row->Name, TextSheet::Common);
    }
    if (m_text_Quality != nullptr && show != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_Quality, show->Name, TextSheet::Common);
    }
    ShowLevel(level, EquipmentHelper::GetUpperLevel(quality));
    ShowAttribute(id, level, quality);
    if (m_text_Desc != nullptr) {
        // The sheet has to follow the key: descriptions from the config are looked up in the
        // Common sheet, the placeholder in the UI sheet.
        const bool described = row != nullptr && !row->Desc.empty();
        LocalizationExtensoin::SetLocalText(*m_text_Desc,
                                            described ? std::string_view(row->Desc) : "暂无装备描述",
                                            described ? TextSheet::Common : TextSheet::UI);
    }
    if (m_img_Quality != nullptr) {
        const bool pictured = show != nullptr && !show->InfoViewBgSource.empty();
        // The image object is switched off when the quality has no background, so an earlier or
        // default picture does not show.
        m_img_Quality->Owner()->SetActive(pictured);
        if (pictured) {
            ItemCell::SetSprite(engine::Handle<engine::UiImage>(m_img_Quality), show->InfoViewBgSource);
        }
    }
    // The mode is tested first, so the UID is consulted only for an owned piece. In the other
    // modes it is still 0 and the button is hidden.
    SetShown(m_btn_Decompose, showType == ShowPropType::Equipment && EquipmentHelper::DecomposableByUID(UID));
    if (itemScript != nullptr) {
        itemScript->ShowEquipmentData({UID, id, level, quality});
    }
    const GameModule::EquipmentBaseAttribute attribute = EquipmentHelper::GetOneAttribute(id, level, quality);
    // Row n belongs to the quality EntryQualityList[n], not to the nth bonus of the piece. A piece
    // with no bonus at that quality has the row hidden, so gaps in its bonus list do not shift the
    // other rows.
    for (int n = 0; n < kEntryCount; ++n) {
        engine::Text* text = m_text_Entry[static_cast<std::size_t>(n)];
        engine::SceneObject* entryRow = text == nullptr ? nullptr : text->Owner()->Parent();
        if (entryRow == nullptr) {
            continue;
        }
        const PropQuality rowQuality = EquipmentHelper::EntryQualityList[n];
        const auto entry =
            std::find_if(attribute.Entry.begin(), attribute.Entry.end(),
                         [rowQuality](const auto& info) { return info.Quality == rowQuality; });
        entryRow->SetActive(entry != attribute.Entry.end());
        if (entry == attribute.Entry.end()) {
            continue;
        }
        // Relies on PropQuality being ordered from low to high. A bonus applies from its own
        // quality upwards; one above the piece's quality is still listed, but in its inactive
        // look.
        const bool active = quality >= rowQuality;
        const auto* ext = GameModule::LobbyTables().InSkillExt().GetOrDefault(entry->Entry);
        const bool described = ext != nullptr && !ext->Desc.empty();
        text->SetText(
            EquipmentHelper::GetShowEntryStr(active, described ? std::string_view(ext->Desc) : kNoEntryDesc));
        // Children 1 and 2 are the active and inactive variants of the row's marker, and exactly
        // one of them is shown. A row with fewer than three children keeps just the text.
        if (entryRow->ChildCount() > 2) {
            entryRow->Child(1)->SetActive(active);
            entryRow->Child(2)->SetActive(!active);
        }
    }
    // The new description can have a different height, so the scroll content that holds it is laid
    // out again once the text is set.
    if (m_text_Desc != nullptr && m_text_Desc->Owner()->Parent() != nullptr) {
        engine::RebuildLayout(*m_text_Desc->Owner()->Parent());
    }
}

// Only a real shortfall is coloured: 50 owned of 100 needed marks the 50, while 100 of 100 stays
// plain. The comparison uses the raw values, because two different amounts may look alike once
// shortened.
std::string EquipmentInfoView::MaterialText(float owned, float needed) {
    const std::string have = GameUITool::GetSimpleNumber(owned);
    return (owned < needed ? GameUITool::GetColorTagStr(kShortColor, have) : have) + "/" +
           GameUITool::GetSimpleNumber(needed);
}

// Redraws the costs, the wear button and the upgrade buttons from the piece's current state.
// Called on opening and after each successful upgrade.
void EquipmentInfoView::ShowUpgradePanel() {
    const GameModule::EquipmentStructInfo* item = EquipmentHelper::GetItem(UID);
    if (item == nullptr) {
        return;
    }
    const GameModule::BackpackType slot = EquipmentHelper::GetBackpackTypeByUID(UID);
    // The price of the next single level: a piece at level 4 asks for the step from 4 to 5. It
    // also depends on the equipment slot the piece belongs to.
    const GameModule::EquipmentUpMat cost =
        EquipmentHelper::GetUpgradeMaterial(slot, item->Level, item->Level + 1);
    // The panel has room for one material, so the first entry of PropDic is used. With no entry,
    // both id and count are 0.
    const int drawing = cost.PropDic.empty() ? 0 : cost.PropDic.begin()->first;
    const int drawingCount = cost.PropDic.empty() ? 0 : cost.PropDic.begin()->second;
    if (m_text_GoldCoin != nullptr) {
        m_text_GoldCoin->SetText(MaterialText(Gold(), cost.GoldCoin));
    }
    if (m_text_Drawing != nullptr) {
        m_text_Drawing->SetText(MaterialText(static_cast<float>(EquipmentHelper::GetPropCount(drawing)),
                                             static_cast<float>(drawingCount)));
    }
    SetIcon(m_img_DrawingIcon, drawing);
    SetShown(m_tf_upgradeRed, false);
    if (m_text_EquipBtn != nullptr) {
        // The interface sheet's "装备" names the equipment tab; the button's verb is the common sheet's.
        if (EquipmentHelper::EquipmentItemIsWear(UID)) {
            LocalizationExtensoin::SetLocalText(*m_text_EquipBtn, "卸下", TextSheet::UI);
        } else {
            LocalizationExtensoin::SetLocalText(*m_text_EquipBtn, "装备", TextSheet::Common);
        }
    }
    // At the cap, the costs and both upgrade buttons disappear, while the wear button remains.
    // With a cap of 20, level 19 still shows them and level 20 does not.
    const bool capped = item->Level >= EquipmentHelper::GetUpperLevel(item->Quality);
    SetShown(m_text_GoldCoin, !capped);
    SetShown(m_text_Drawing, !capped);
    SetShown(m_btn_Upgrade, !capped);
    SetShown(m_btn_UpOneClick, !capped);
}

void EquipmentInfoView::OnUpgradeClick() {
    // Clicks are dropped while the effect of the last upgrade runs, so a second upgrade cannot
    // start in the middle of it.
    if (playEffect) {
        return;
    }
    UpgradeLevel(1);
    engine::Audio::Instance().PlaySound(kLevelUpSound);
}

void EquipmentInfoView::OnUpOneClick() {
    if (playEffect) {
        return;
    }
    const GameModule::EquipmentStructInfo* item = EquipmentHelper::GetItem(UID);
    if (item == nullptr) {
        return;
    }
    // The target is the lower of the quality's cap and the level the player can pay for. At level
    // 10 with a cap of 20 and means for 15, the target is 15 and 5 levels are added.
    const int target =
        std::min(EquipmentHelper::GetUpperLevel(UID),
                 EquipmentHelper::GetUpgradeableLevel(EquipmentHelper::GetBackpackTypeByUID(UID),
                                                      item->Quality, item->Level, Gold()));
    UpgradeLevel(target - item->Level);
    engine::Audio::Instance().PlaySound(kLevelUpSound);
}

// Shared by the single and the one-click upgrade. A count below 1 is raised to 1, so a one-click
// upgrade that can afford nothing still sends a request, and the module's refusal can be turned
// into a tip.
void EquipmentInfoView::UpgradeLevel(int addLevel) {
    const ErrorCode result = Equipment().UpgradeEquipment(UID, std::max(addLevel, 1));
    switch (result) {
    case ErrorCode::Success: {
        // Looked up after the upgrade, so the level, attribute and costs drawn below are the new
        // ones.
        const GameModule::EquipmentStructInfo* item = EquipmentHelper::GetItem(UID);
        if (item == nullptr) {
            return;
        }
        ShowLevel(item->Level, EquipmentHelper::GetUpperLevel(UID));
        ShowAttribute(item->ID, item->Level, item->Quality);
        SetShown(m_btn_Decompose, EquipmentHelper::DecomposableByUID(UID));
        if (itemScript != nullptr) {
            itemScript->ShowEquipmentData(*item);
        }
        ShowUpgradePanel();
        // Set before the routine starts, because that routine is what clears it. With no animation
        // the length stays 0, so the lock lasts only for a zero-length wait.
        playEffect = true;
        float length = 0.0f;
        if (m_animation_centerPanel != nullptr && !m_animation_centerPanel->States().empty()) {
            const std::string& clip = m_animation_centerPanel->States().front().name;
            m_animation_centerPanel->Play(clip);
            length = m_animation_centerPanel->ClipLength(clip);
        }
        // The window and the length are passed as parameters, not captured. The lambda object is
        // gone after this statement, but a coroutine keeps copies of its parameters in its own
        // frame, so they remain usable after the wait.
        engine::Routines::Start(
            [](EquipmentInfoView* self, float seconds) -> engine::Routine {
                co_await engine::WaitSeconds(seconds);
                self->playEffect = false;
            }(this, length),
            Token());
        break;
    }
    case ErrorCode::Equipment_Upgrade_Beyond_Limit:
    case ErrorCode::Equipment_Upgrade_Material_Limit:
        GameModule::ModuleCenter::Instance().ShowMessageTip(GameModule::MessageTip::UpMaterialLimit);
        break;
    case ErrorCode::Equipment_Upgrade_GoldCoin_Limit:
        GameModule::ModuleCenter::Instance().ShowMessageTip(GameModule::MessageTip::GoldCoinLimit);
        break;
    default:
        break;
    }
}

// The same button wears or takes off the piece, depending on its state at the moment of the click.
// The window closes only when the module reports success; otherwise it stays open unchanged.
void EquipmentInfoView::OnEquipClick() {
    const ErrorCode result = EquipmentHelper::EquipmentItemIsWear(UID) ? Equipment().TakeOffEquipment(UID)
                                                                       : Equipment().WearEquipment(UID);
    if (result == ErrorCode::Success) {
        Close();
    }
}

void EquipmentInfoView::OnBuyClick() {
    // Calling an empty std::function throws, so an offer without a callback just closes the
    // window.
    if (buyAction) {
        buyAction();
    }
    Close();
}

void EquipmentInfoView::OnDecomposeClick() {
    // Only the window name is passed; the UID is not part of this call.
    UIMgr::Instance().ShowWindow("EquipmentDisassembleView");
}

} // namespace GameUI
