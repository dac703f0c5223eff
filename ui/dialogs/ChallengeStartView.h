#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

class EquipmentItem;

namespace GameUI {

// The rank the challenge tab focused: its debuffs, its reward (marked once taken) and the start of
// its battle, which costs nothing.
class ChallengeStartView : public UIWindow {
public:
    static constexpr const char* titleColor = "2EEEFF";
    static const UIChildren<ChallengeStartView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;

    void Refresh();
    void OnStartClick();
    int CurChapter() const { return curChapter; }
    int CurRank() const { return curRank; }

    engine::Text* m_text_Title = nullptr;
    engine::Text* m_text_BuffTitle = nullptr;
    engine::SceneObject* m_tf_BuffGroup = nullptr;
    engine::Text* m_text_ItemTitle = nullptr;
    engine::SceneObject* m_tf_ItemGroup = nullptr;
    engine::Button* m_btn_Start = nullptr;
    engine::Text* m_text_btn = nullptr;

    // The debuff slots in layout order: the slot object, its icon and its text.
    struct BuffSlot {
        engine::SceneObject* slot = nullptr;
        engine::UiImage* icon = nullptr;
        engine::Text* text = nullptr;
    };
    const std::vector<BuffSlot>& BuffSlots() const { return buffSlots; }
    const std::vector<EquipmentItem*>& RewardCells() const { return getItemArr; }

    // Fills the slots in order with the entries' debuffs; a slot without an entry, or whose entry
    // has no row, is hidden.
    void ShowBuffs(const std::vector<int>& entries);

private:
    void ShowRewards();

    int curChapter = 0;
    int curRank = 0;
    std::vector<BuffSlot> buffSlots;
    std::vector<EquipmentItem*> getItemArr;
};

} // namespace GameUI
