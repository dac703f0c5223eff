#pragma once

#include "meta/DateTime.h"
#include "meta/ShopModuleRewardGet.h"
#include "ui/core/CurrencyTextWidget.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class SceneObject;
class SkeletonAnimation;
class Text;
} // namespace engine

namespace GameModule {
class DataFieldModule;
}

class ItemEquipWidget;

namespace GameUI {

// The reward cells of a patrol dialog, reused as the list changes.
class PatrolRewardCells {
public:
    // Cells go in one centred row under the parent of `anchor`, which the layout may scale.
    void Init(UIWindowBase* owner, engine::SceneObject* anchor);
    void Show(const GameModule::PatrolReward& reward);
    const std::vector<ItemEquipWidget*>& Used() const { return UsedPool; }

private:
    UIWindowBase* owner = nullptr;
    engine::SceneObject* parent = nullptr;
    std::vector<ItemEquipWidget*> FreePool;
    std::vector<ItemEquipWidget*> UsedPool;
};

// The idle patrol: how long the hero has patrolled, what it earns an hour and what it has
// gathered, claimable after the first minute.
class PatrolView : public UIWindow {
public:
    static constexpr const char* kEnterClip = "X_Fen_1_1";
    static constexpr const char* kLoopClip = "X_Fen_1_2";
    static const UIChildren<PatrolView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void Close() override;

    void Refresh();
    const std::vector<ItemEquipWidget*>& RewardCells() const { return cells.Used(); }

    engine::SceneObject* m_tf_HeroAnim = nullptr;
    engine::Button* m_btn_close = nullptr;
    engine::Text* m_text_Title = nullptr;
    engine::Text* m_text_Chapter_Desc = nullptr;
    engine::Text* m_text_PatrolTime = nullptr;
    engine::Text* m_text_GoldCoin_CountHour = nullptr;
    engine::Text* m_text_Exp_CountHour = nullptr;
    engine::SceneObject* m_tf_GetItem = nullptr;
    engine::Text* m_text_PatrolMaxTime_Desc = nullptr;
    engine::Button* m_btn_Fast = nullptr;
    engine::Text* m_text_FastBtn = nullptr;
    engine::Button* m_btn_Receive = nullptr;
    engine::Text* m_text_RecBtn = nullptr;

private:
    int ElapsedSeconds() const;
    void ShowPatrolTime(int elapsed);
    void UpdateRewardList(int elapsed);
    void OnPatrolTimer();
    void OnReceive();

    GameModule::ShopModuleRewardGet* shopRewardGet = nullptr;
    GameModule::DateTime startTime;
    int patrolTimer = -1;
    int refreshInterval = 1;
    int collectLimitTime = 1;
    int patrolMaxTime = 1440;
    // The minute the reward list was last built for.
    int listedMinute = -1;
    PatrolRewardCells cells;
    engine::SkeletonAnimation* HeroAnm = nullptr;
    bool EnterPlay = false;
};

// An instant slice of patrol income, paid with energy or an ad, a few times a day.
class PatrolFastView : public UIWindow {
public:
    static const UIChildren<PatrolFastView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    const std::vector<ItemEquipWidget*>& RewardCells() const { return cells.Used(); }
    const CurrencyTextWidget& EnergyPrice() const { return enegryWeight; }

    engine::Text* m_text_Title = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::SceneObject* m_tf_GetItem = nullptr;
    engine::Text* m_text_Enegry_Desc = nullptr;
    engine::Button* m_btn_Enegry_Get = nullptr;
    engine::Text* m_text_Enegry_Count = nullptr;
    engine::Text* m_text_AD_Desc = nullptr;
    engine::Button* m_btn_AD_Get = nullptr;
    engine::Text* m_text_AD_Count = nullptr;

private:
    void Refresh();
    void OnFastPatrol();

    GameModule::ShopModuleRewardGet* shopRewardGet = nullptr;
    GameModule::DataFieldModule* fieldModule = nullptr;
    int fastPatrolListener = -1;
    PatrolRewardCells cells;
    CurrencyTextWidget enegryWeight;
};

} // namespace GameUI
