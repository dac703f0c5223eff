/*
 * Declares a window that takes its mode once, in OnCreate, and keeps it in showType for its
 * lifetime. The public widget pointers are targets for the binding table returned by
 * BoundChildren, while the private members hold what the mode's request supplied. The click
 * handlers work from that stored state and take no arguments, so the matching Show function has to
 * run before them.
 */
#pragma once

#include "meta/ShowPropMgr.h"
#include "ui/core/CurrencyTextWidget.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Animation;
class Button;
class Text;
class UiImage;
} // namespace engine

class EquipmentItem;

namespace GameUI {

// One equipment piece in detail: name, quality, level and cap, main attribute, the five bonus rows
// and the description, with the bottom panel of the mode it was opened in: upgrade and wear for an
// owned piece, a price for a shop offer, a toggle per piece for a pool preview, none to look only.
class EquipmentInfoView : public UIWindow {
public:
    // Sizes m_text_Entry and bounds the loop that indexes EquipmentHelper::EntryQualityList, so
    // that list needs at least this many elements.
    static constexpr int kEntryCount = 5;
    static constexpr const char* kLevelUpSound = "Sound/Lobby/ZW_equipment_levelup.ogg";
    // Passed through GetShowEntryStr like a real description, which is why it carries the same
    // kind of {0} and {1} placeholders.
    static constexpr const char* kNoEntryDesc = "暂无描述 以此为例： 攻击{0}+10%{1}";
    static constexpr const char* kShortColor = "FD0000";
    static const UIChildren<EquipmentInfoView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    // Also usable for a piece that is not owned: it needs a config id, a level and a quality, and
    // no UID.
    void ShowEquipmentPanel(int id, int level, GameModule::PropQuality quality);
    // Adds levels to the current one; it does not set a target. Values below 1 count as 1.
    void UpgradeLevel(int addLevel);
    void OnUpgradeClick();
    void OnUpOneClick();
    void OnEquipClick();
    void OnBuyClick();
    void OnDecomposeClick();
    void ShowPreViewItem(int index);
    // "{owned}/{needed}" in short numbers, the owned part red while short.
    static std::string MaterialText(float owned, float needed);

    GameModule::ShowPropType ShowType() const { return showType; }
    bool PlayEffect() const { return playEffect; }
    const std::vector<int>& PreViewIDs() const { return preViewIDs; }
    const CurrencyTextWidget& PriceWidget() const { return priceWidget; }

    // These pointers start null and are filled by OnScriptGenerator. Code that dereferences one
    // tests it first, so an object absent from the layout costs only its own part of the window.
    engine::Text* m_text_Title = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::Animation* m_animation_centerPanel = nullptr;
    engine::Text* m_text_Desc = nullptr;
    engine::UiImage* m_img_Quality = nullptr;
    engine::Text* m_text_Quality = nullptr;
    engine::Text* m_text_Level = nullptr;
    engine::SceneObject* m_tf_ItemRoot = nullptr;
    engine::SceneObject* m_tf_EquipmentItem = nullptr;
    engine::Text* m_text_Attribute = nullptr;
    engine::SceneObject* m_go_Attribute_ATK = nullptr;
    engine::SceneObject* m_go_Attribute_HP = nullptr;
    engine::Button* m_btn_Decompose = nullptr;
    engine::SceneObject* m_tf_EntryGroup = nullptr;
    std::array<engine::Text*, kEntryCount> m_text_Entry{};
    engine::SceneObject* m_go_UpgradePanel = nullptr;
    engine::Text* m_text_GoldCoin = nullptr;
    engine::Text* m_text_Drawing = nullptr;
    engine::UiImage* m_img_DrawingIcon = nullptr;
    engine::Button* m_btn_Equipt = nullptr;
    engine::Text* m_text_EquipBtn = nullptr;
    engine::Button* m_btn_Upgrade = nullptr;
    engine::Text* m_text_UpgradeBtn = nullptr;
    engine::SceneObject* m_tf_upgradeRed = nullptr;
    engine::Button* m_btn_UpOneClick = nullptr;
    engine::Text* m_text_UpOneClickBtn = nullptr;
    engine::SceneObject* m_go_PreViewPanel = nullptr;
    engine::SceneObject* m_go_BuyPanel = nullptr;
    engine::Button* m_btn_Buy = nullptr;
    engine::UiImage* m_img_Cost_Icon = nullptr;
    engine::Text* m_text_Cost_Count = nullptr;

private:
    void ShowUpgradePanel();
    void ShowLevel(int level, int cap);
    void ShowAttribute(int id, int level, GameModule::PropQuality quality);
    void ShowPanelOf(GameModule::ShowPropType type);
    void ShowEquipment(const GameModule::ShowPropMgr::ShowPropInfo& info);
    void ShowBuy(const GameModule::ShowPropMgr::ShowPropInfo& info);
    void ShowPreView(const GameModule::ShowPropMgr::ShowPropInfo& info);

    // The initial value is a placeholder until OnCreate copies the requested mode.
    GameModule::ShowPropType showType = GameModule::ShowPropType::Equipment;
    // Stays 0 unless the window shows an owned piece.
    int UID = 0;
    std::map<GameModule::ShowPropType, engine::SceneObject*> panelDic;
    EquipmentItem* itemScript = nullptr;
    CurrencyTextWidget priceWidget;
    // One element per preview slot, null where a slot has no icon, so that its index matches
    // preViewIDs.
    std::vector<engine::UiImage*> preViewIcons;
    std::vector<int> preViewIDs;
    std::function<void()> buyAction;
    // True from a successful upgrade until its clip has played; both upgrade buttons ignore clicks
    // meanwhile.
    bool playEffect = false;
};

} // namespace GameUI
