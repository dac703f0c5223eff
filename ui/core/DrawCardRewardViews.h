#pragma once

#include "engine/core/Routine.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class SceneObject;
class Text;
} // namespace engine

namespace GameModule {
class EquipmentModule;
class ShopModuleDrawCard;
} // namespace GameModule

namespace GameUI {

class DrawCardBtnWidget;

// The reveal of the pieces a card draw just gave, one at a time: a single draw ends on its piece
// with a button to draw again, a multi draw waits for each continue (or a skip) and ends on the
// results. Closing it tells the lobby a draw has been seen.
class DrawCardRewardView : public UIWindow {
public:
    static constexpr const char* kOpenState = "Open";
    static constexpr const char* kStandState = "Stand";
    static constexpr double kPieceWait = 0.2;
    static const UIChildren<DrawCardRewardView>& BoundChildren();
    static void DeclareBindings();

    DrawCardRewardView();
    ~DrawCardRewardView() override;

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void Close() override;

    void Refresh();
    void OnSkipBtnClick();
    void DrawCard(int poolId);
    int CurUID() const { return curUID; }
    DrawCardBtnWidget* BtnWidget() const { return btnWidget; }

    engine::SceneObject* m_tf_Anm = nullptr;
    engine::SceneObject* m_go_box1 = nullptr;
    engine::SceneObject* m_go_box2 = nullptr;
    engine::SceneObject* m_go_box3 = nullptr;
    engine::SceneObject* m_go_glow = nullptr;
    engine::SceneObject* m_go_glow2 = nullptr;
    engine::Text* m_text_Name = nullptr;
    engine::Text* m_text_Quality = nullptr;
    engine::SceneObject* m_tf_GetItem = nullptr;
    engine::SceneObject* m_tf_BtnRoot = nullptr;
    engine::Button* m_btn_Continue = nullptr;
    engine::Text* m_text_ContBtn = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::Button* m_btn_Skip = nullptr;
    engine::Text* m_text_btn = nullptr;

private:
    engine::Routine StartPaly();
    engine::Routine Play(int uid);
    engine::Routine PlayStand();
    engine::Routine OpenResultView();
    void ShowEquipment(int uid);
    void OnItemClick();
    void ShowBtnWidget(bool visible);

    GameModule::EquipmentModule* equipmentModule = nullptr;
    GameModule::ShopModuleDrawCard* drawPart = nullptr;
    // The equipment module's own list: a draw from here refills it.
    const std::vector<int>* cacheEquipmentArr = nullptr;
    EquipmentItem* item = nullptr;
    engine::Animator* anm = nullptr;
    DrawCardBtnWidget* btnWidget = nullptr;
    int curUID = 0;
    bool clickCountine = false;
    bool closed = false;
    engine::RoutineId playCor = 0;
    engine::RoutineScope routines;
};

// Up to ten drawn pieces, the draws left today and a button to draw again.
class DrawCardRewardResultView : public UIWindow {
public:
    static constexpr int kCells = 10;
    static const UIChildren<DrawCardRewardResultView>& BoundChildren();
    static void DeclareBindings();

    DrawCardRewardResultView();
    ~DrawCardRewardResultView() override;

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;

    void Refresh();
    void OnitemClick(int index);
    void DrawCard(int poolId);
    const std::vector<int>& Shown() const { return cacheEquipmentArr; }
    DrawCardBtnWidget* BtnWidget() const { return btnWidget; }

    engine::SceneObject* m_tf_Anm = nullptr;
    engine::SceneObject* m_tf_ItemGroup = nullptr;
    std::array<engine::SceneObject*, kCells> m_tf_GetItem{};
    engine::Text* m_text_leftTimes = nullptr;
    engine::SceneObject* m_tf_BtnRoot = nullptr;
    engine::Button* m_btn_Close = nullptr;

private:
    GameModule::EquipmentModule* equipmentModule = nullptr;
    GameModule::ShopModuleDrawCard* drawPart = nullptr;
    // A copy: the reveal clears the module's list as it opens this window.
    std::vector<int> cacheEquipmentArr;
    std::array<EquipmentItem*, kCells> cells{};
    DrawCardBtnWidget* btnWidget = nullptr;
};

} // namespace GameUI
