#pragma once

#include "ui/core/EquipmentItem.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include "engine/core/Singleton.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class Text;
} // namespace engine

namespace GameUI {

// One chest of the chest dialog: its survival mark, its rewards and its look (opened, next, ready).
// Parts: "TitleTxt", "DescTxt", "CollectBtn", "Anim0".."Anim2" (animators, one per rank), "TagObj",
// "ChestTagObj", and the reward cells "Items/Item0".."Items/Item2".
class ChapterChestViewChest {
public:
    static constexpr int kRanks = 3;
    static constexpr int kItemCells = 3;
    static constexpr const char* kOpened = "Chest_1";
    static constexpr const char* kClosed = "Chest_2";
    static constexpr const char* kReady = "Chest_3";
    static const UIChildren<ChapterChestViewChest>& BoundChildren();

    void Init(engine::SceneObject& cell);
    void SetChestData(int chapter, int rank, int rewardRank, int count, std::function<void()> claim);
    // Runs the claim handed over by the last refresh, once.
    void OnItemClick();

    engine::Text* TitleTxt = nullptr;
    engine::Text* DescTxt = nullptr;
    engine::Button* CollectBtn = nullptr;
    std::array<engine::Animator*, kRanks> AnimArr{};
    engine::SceneObject* TagObj = nullptr;
    engine::SceneObject* ChestTagObj = nullptr;
    std::array<EquipmentItem*, kItemCells> ItemArr{};

private:
    void ShowRewards(int chapter, int rank);
    // The next reward cell, shown and clicking through `click` alone; null when all are used.
    EquipmentItem* TakeCell(int& used, EquipmentItemClick click);

    std::function<void()> action;
};

// The survival chests of the chapter the player collects next, opened one by one or all at once.
class ChapterChestView : public UIWindow {
public:
    static const UIChildren<ChapterChestView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    void Refresh();
    void OnReceiveClick();
    void OnClaimClick();
    const std::vector<ChapterChestViewChest>& Chests() const { return chestArr; }

    engine::Text* m_text_Title = nullptr;
    engine::SceneObject* m_tf_RootGroup = nullptr;
    engine::Button* m_btn_Receive = nullptr;
    engine::Text* m_text_ReceiveBtn = nullptr;
    engine::Button* m_btn_Back = nullptr;

private:
    void OnChange();

    std::vector<ChapterChestViewChest> chestArr;
    int chestListener = 0;
    const engine::SingletonBase* hub = nullptr;
};

} // namespace GameUI
