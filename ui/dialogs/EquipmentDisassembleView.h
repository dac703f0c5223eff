#pragma once

#include "meta/EquipmentData.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include "config/lobby/EquipmentTables.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
class Toggle;
} // namespace engine

class EquipmentItem;

namespace GameUI {

// Undoes progress on one owned piece: back to level 1 with every upgrade cost refunded, or also down
// to the lower quality its merge rule names for that quality's merge material. The result and every
// refund are shown before the player confirms.
class EquipmentDisassembleView : public UIWindow {
public:
    enum class DisassembleType : int { Degraded = 0, Disassemble = 1 };
    static constexpr int kGoldProp = 1001002;
    static constexpr const char* kLowestQualityTip = "装备已经在对应最低品质";
    static constexpr const char* kLevelOneTip = "装备已经是1级";
    static const UIChildren<EquipmentDisassembleView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;

    void SetType(DisassembleType type);
    void Refresh();
    void OnConfirmClick();
    // Whether the current mode can be applied to the piece.
    bool Allowed() const;

    DisassembleType CurType() const { return curType; }
    const std::vector<EquipmentItem*>& UsedCells() const { return UsedPool; }

    engine::Toggle* m_toggle_Degraded = nullptr;
    engine::Toggle* m_toggle_Disassemble = nullptr;
    engine::SceneObject* m_tf_BaseItem = nullptr;
    engine::SceneObject* m_tf_GetItem = nullptr;
    engine::Text* m_text_LimitTip = nullptr;
    engine::Text* m_text_Desc = nullptr;
    engine::Button* m_btn_Confirm = nullptr;
    engine::Text* m_text_ConfirmBtn = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::Text* m_text_CloseBtn = nullptr;

private:
    EquipmentItem* GetRefundCell();
    void AddRefund(int id, int count);

    DisassembleType curType = DisassembleType::Degraded;
    EquipmentItem* baseItemScript = nullptr;
    EquipmentItem* getItemScript = nullptr;
    int UID = 0;
    GameModule::EquipmentStructInfo baseInfo;
    // Null when no merge rule covers the piece's quality: it cannot be lowered.
    const GameConfig::Equipment::Synthesis* synCfg = nullptr;
    std::vector<EquipmentItem*> FreePool;
    std::vector<EquipmentItem*> UsedPool;
};

} // namespace GameUI
