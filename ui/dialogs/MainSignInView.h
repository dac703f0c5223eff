#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include "engine/events/EventBus.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class SceneObject;
class Text;
class Tween;
class UiImage;
} // namespace engine

namespace GameModule {
class MainSignInModule;
}

class EquipmentItem;
class EquipmentItemWidget;

namespace GameUI {

// The daily sign-in: the week's seven day rewards, the five milestone boxes of the current circle
// with their progress bar, and the time left until the next sign-in.
class MainSignInView : public UIWindow {
public:
    static constexpr int kDays = 7;
    static constexpr int kBoxes = 5;
    static const UIChildren<MainSignInView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;
    // Runs the popup queue's continuation, when the queue opened the window, then closes.
    void Close() override;

    void InitPopupCallBack(std::function<void()> callBack) { _popupCallBack = std::move(callBack); }
    void UpdateUI();
    void TryClickReward(int day);
    void GetBoxReward(int box, glm::vec3 position);
    // The countdown text for that many seconds before the next local midnight.
    static std::string CountDownText(int secondsLeft);
    bool BoxWobbling(int box) const;

    engine::Button* m_btn_Close = nullptr;
    engine::Text* m_text_Title = nullptr;
    engine::UiImage* m_img_progress = nullptr;
    engine::Text* m_text_signInDay = nullptr;
    engine::Text* m_text_timeCountDown = nullptr;
    engine::SceneObject* m_tf_7DayRewardPoint = nullptr;
    std::array<engine::Button*, kDays> _dayBtns{};
    std::array<engine::Button*, kBoxes> _boxBtns{};
    std::array<engine::SceneObject*, kDays> _masksGo{};
    std::array<engine::SceneObject*, kDays> _dayEffectGo{};
    std::array<engine::SceneObject*, kBoxes> _boxEffectGo{};
    std::array<engine::SceneObject*, kBoxes> _boxOpenState{};
    std::array<engine::Text*, kBoxes> _boxDayText{};
    std::array<EquipmentItem*, kDays - 1> _itemList{};
    std::vector<EquipmentItemWidget*> _equipmentItems;

private:
    // The module answers "not yet claimed"; the window asks the other way round.
    bool IsDayClaimed(int day) const;
    void UpdateTime();
    void UpdateItemUI();
    void UpdateEffectUI();
    void InitSevenPropItem();
    void ClickPropItem(int day, glm::vec3 position, int propId);
    void PlayPush(int box);
    void ResetBoxRotation(int box);

    GameModule::MainSignInModule* signInModule = nullptr;
    std::array<std::uint64_t, kDays - 1> _itemClickKeys{};
    std::array<engine::Handle<engine::Tween>, kBoxes> sequnce{};
    int _timeKey = -1;
    std::function<void()> _popupCallBack;
    engine::Subscription stateSubscription;
};

} // namespace GameUI
