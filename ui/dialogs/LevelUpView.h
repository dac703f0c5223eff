/*
 * Declares the window for a newly reached level and its rewards. OnScriptGenerator binds the
 * members, OnVisible fills them and draws reward cells through GetItem, and Close passes control
 * back to the player module.
 */
#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

class EquipmentItem;

namespace GameUI {

// The new adventure level and what it brought; closing it lets the next pending level follow.
class LevelUpView : public UIWindow {
public:
    static const UIChildren<LevelUpView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;
    void Close() override;

    const std::vector<EquipmentItem*>& UsedCells() const { return UsedPool; }

    // The bound members are null until OnScriptGenerator has run.
    engine::Text* m_text_lv = nullptr;
    engine::Text* m_text_Desc = nullptr;
    engine::Text* m_text_ItemTitle = nullptr;
    engine::SceneObject* m_tf_ItemGroup = nullptr;
    engine::SceneObject* m_tf_GetItem = nullptr;
    engine::Button* m_btn_BottomClose = nullptr;
    engine::Text* m_text_btn = nullptr;

private:
    // Returns a cell that is switched on and already in UsedPool, or null when none can be made.
    EquipmentItem* GetItem();

    // Hidden cells waiting for reuse; a cell sits in one of the two pools at a time.
    std::vector<EquipmentItem*> FreePool;
    std::vector<EquipmentItem*> UsedPool;
};

} // namespace GameUI
