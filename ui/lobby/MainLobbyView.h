/*
 * Keeps the state of a window that shows one tab at a time and can slide from one tab to the next.
 * The current tab is held twice, as a kind and as a pointer, while the tabs made so far are found
 * by kind in a map. A slide in progress is recognised by the handle of the outgoing object alone,
 * with the end positions, velocities and times stored beside it. The public scene members are
 * filled by the bindings, and the icon getters turn some of this into world positions for callers
 * outside the window.
 */
#pragma once

#include "shell/ClassFactory.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/lobby/ILobbyCenterWeightBase.h"

#include "engine/core/Singleton.h"
#include "engine/events/EventBus.h"
#include "meta/ModuleDefine.h"

#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Animator;
class Button;
class RectTransform;
class SceneObject;
class Text;
class UiImage;
} // namespace engine

class InfoBubbleWidget;
class InfoPropBubbleWidget;

namespace GameUI {

// The lobby's root screen: the currency bar on top, one tab in the centre and the five tab buttons
// below. It switches tabs with a slide, applies a finished battle's settlement when it shows and
// tells the flying reward icons where its counters are.
class MainLobbyView : public UIWindow {
public:
    // Ends in a slash so that a tab's layout name can follow directly: with "PendingTabWidget" it
    // gives the same path as PendingTabWidget::kLayoutPath.
    static constexpr const char* kTabFolder = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/";
    // Also the initial value of curType, so CurType() answers Combat before any tab exists, while
    // CurWeight() is still null at that point.
    static constexpr CenterWeigetType defualtWeight = CenterWeigetType::Combat;
    static const UIChildren<MainLobbyView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowNormal; }
    ModalType GetModalType() const override { return ModalType::NoneType; }

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnUpdate() override;
    void Close() override;
    void OnDestroy() override;

    void OnChangeWeight(CenterWeigetType type, const ActionParam& param);
    void OnBottomBtnClick(CenterWeigetType type);
    // The kind arrives as a plain int here, unlike in the other tab methods, so the compiler does
    // not stop a number that matches no tab.
    void NavigateWidget(int widgetType, NavigateType navigateType, bool isAnim);
    void NavigateToShopPool(NavigateType type);
    // The created tab of that kind; null when it was never entered.
    ILobbyCenterWeightBase* GetWeightDic(CenterWeigetType type) const;
    CenterWeigetType CurType() const { return curType; }
    ILobbyCenterWeightBase* CurWeight() const { return curWeight; }
    // There is no separate flag: a slide counts as running while the outgoing object's handle
    // resolves. Whatever ends a slide must leave that handle empty, or this keeps answering true.
    bool Sliding() const { return moveLastTra.Get() != nullptr; }

    void ShowInfoBubble(glm::vec3 pos, int ID, std::function<void()> callBack, glm::vec3 offset);
    void ShowInfoPropBubble(glm::vec3 pos, const std::vector<std::pair<int, int>>& dic, glm::vec3 offset);
    // Null until first shown.
    InfoBubbleWidget* BubbleWidget() const { return bubbleWidget; }
    InfoPropBubbleWidget* PropBubbleWidget() const { return propBubbleWidget; }

    // World positions of the counters the reward icons fly to.
    glm::vec3 GetExpIconPos() const;
    glm::vec3 GetCoinIcon() const;
    glm::vec3 GetDiamondIcon() const;
    glm::vec3 GetEnegryIcon() const;
    glm::vec3 GetPointPos() const;
    glm::vec3 GetEquipmentIcon() const;

    void UpdateBtnState();

    // The bound members from here down start as null, so code that can run before
    // OnScriptGenerator has to check them.
    engine::SceneObject* m_go_BG = nullptr;
    engine::UiImage* m_img_ExpFill = nullptr;
    engine::SceneObject* m_tf_expIcon = nullptr;
    engine::Text* m_text_Level = nullptr;
    engine::Button* m_btn_AddEnegry = nullptr;
    engine::Text* m_text_Enegry = nullptr;
    engine::Text* m_text_EnegryLeftTime = nullptr;
    engine::SceneObject* m_tf_enegryIcon = nullptr;
    engine::Button* m_btn_AddPoint = nullptr;
    engine::Text* m_text_Point = nullptr;
    engine::SceneObject* m_tf_pointIcon = nullptr;
    engine::Button* m_btn_AddDiamonds = nullptr;
    engine::Text* m_text_Diamonds = nullptr;
    engine::SceneObject* m_tf_diamondIcon = nullptr;
    engine::Button* m_btn_AddGoldCoin = nullptr;
    engine::Text* m_text_GoldCoin = nullptr;
    engine::SceneObject* m_tf_coinIcon = nullptr;
    engine::Button* m_btn_Setting = nullptr;
    engine::Button* m_btn_Shop = nullptr;
    engine::Button* m_btn_Equipment = nullptr;
    engine::Button* m_btn_Combat = nullptr;
    engine::Button* m_btn_Challenge = nullptr;
    engine::Button* m_btn_Talent = nullptr;
    // There are five lock nodes but four icon nodes below, with none for combat. Code that goes
    // through the tabs by kind has to treat combat apart when it needs an icon.
    engine::SceneObject* m_tf_shopLock = nullptr;
    engine::SceneObject* m_tf_equipmentLock = nullptr;
    engine::SceneObject* m_tf_combatLock = nullptr;
    engine::SceneObject* m_tf_ChallengeLock = nullptr;
    engine::SceneObject* m_tf_talentLock = nullptr;
    engine::SceneObject* m_tf_shopIcon = nullptr;
    engine::SceneObject* m_tf_equipmentIcon = nullptr;
    engine::SceneObject* m_tf_talentIcon = nullptr;
    engine::SceneObject* m_tf_challengeIcon = nullptr;
    engine::SceneObject* m_tf_TipLayer = nullptr;
    engine::SceneObject* m_tf_TipLayerLow = nullptr;
    engine::SceneObject* m_tf_TipLayerMid = nullptr;
    engine::SceneObject* m_tf_TipLayerHigh = nullptr;

private:
    bool TryUnlockBtn(CenterWeigetType type);
    ILobbyCenterWeightBase* CreateWeight(CenterWeigetType type);
    void OnWeightChange(CenterWeigetType lastType, CenterWeigetType type);
    void SwitchEnegryPoint(CenterWeigetType type);
    void StepSlide();
    void RefreshUI();
    void OnCurrencyChange(GameModule::PlayerCurrencyType type);
    void ShowLevel();
    void ShowExp();
    void ShowEnegry();
    void ShowDiamonds();
    void ShowGoldCoin();
    void ShowPoint();
    void OnEnegryTimeChange(bool active, float leftTime);
    void RemoveModuleListeners();
    engine::Animator* BottomAnimator(CenterWeigetType type) const;
    engine::Button* BottomButton(CenterWeigetType type) const;

    CenterWeigetType curType = defualtWeight;
    // Has to change together with curType, since callers read the two separately and would
    // otherwise see the kind of one tab and the pointer of another.
    ILobbyCenterWeightBase* curWeight = nullptr;
    ClassFactory<CenterWeigetType, ILobbyCenterWeightBase> weightFactory;
    // The values are plain pointers, so erasing an entry or clearing the map destroys no tab.
    std::map<CenterWeigetType, ILobbyCenterWeightBase*> widgetDic;
    std::map<CenterWeigetType, engine::SceneObject*> bottomBtnTraDic;

    float moveWidth = 0.0f;
    // Handles, not pointers: they are resolved through Get() at each use, and an empty result has
    // to be expected there.
    engine::Handle<engine::SceneObject> moveLastTra;
    engine::Handle<engine::SceneObject> moveCurTra;
    glm::vec3 moveLastEndPos{0.0f};
    glm::vec3 moveCurEndPos{0.0f};
    // The velocities are members because they must outlast a single step; a new slide would
    // otherwise inherit whatever speed the last one left here.
    glm::vec3 moveVel1{0.0f};
    glm::vec3 moveVel2{0.0f};
    float smoothTime1 = 0.0f;
    float smoothTime2 = 0.0f;
    // The window shows again on a tab other than the one it left: no slide, the tab is just there.
    bool placeWithoutSlide = false;

    // Where the energy and gold buttons sit, for the talent-point button that takes their place.
    glm::vec3 enegryBtnPos{0.0f};
    // Both positions are the origin until recorded, so a button moved to either of them before
    // that would land at the origin.
    glm::vec3 goldBtnPos{0.0f};

    InfoBubbleWidget* bubbleWidget = nullptr;
    InfoPropBubbleWidget* propBubbleWidget = nullptr;
    int enegryTimerListener = 0;
    // Kept as a base pointer so it can be looked up in the singleton registry without calling into
    // the object, as the box pool widget does before it removes its listeners.
    const engine::SingletonBase* hub = nullptr;
    // Held by value, so clearing the vector destroys the subscriptions.
    std::vector<engine::Subscription> subscriptions;
};

} // namespace GameUI
