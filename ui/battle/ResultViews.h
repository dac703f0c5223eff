/*
 * Declares the item cell and the four battle-end screens, a pass and a failure for the main line
 * and for challenges. ResultViewBase holds the controls and the filling code; a derived class adds
 * its two constants and its own binding entry points. The constants steer both sides: the child
 * list reads them by type, and the base's Show reads them through IsPass and IsMainLine.
 */
#pragma once

#include "ui/battle/BattleSettlement.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/core/UIWindowWidget.h"

#include <string>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

namespace GameUI {

// One item cell of a result screen.
class ItemWidget : public UIWindowWidget {
public:
    // Used both to declare the bindings and to create the cell, so the two refer to one layout.
    static constexpr const char* kLayout = "Prefab/UI/Battle/Widget/ItemWidget";
    static const UIChildren<ItemWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void Display(const GameModule::SettlePropInfo& prop);
    // Shows or hides the pass mark; Display leaves it alone, so each new cell needs both calls.
    void SetPass(bool pass);

    engine::UiImage* m_img_quality = nullptr;
    engine::UiImage* m_img_icon = nullptr;
    engine::SceneObject* m_go_pass = nullptr;
    engine::Text* m_text_count = nullptr;
};

// A battle's end: the chapter, the kills, for a failure the survival time, for the main line the items
// won; continue goes back to the lobby. The battle is settled before the screen is opened.
class ResultViewBase : public UIWindow {
public:
    std::string UIPath() const override { return "Battle/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnRegisterEvent() override;

    // Fills the screen from the settlement, once.
    void Show(const SettleResult& result);

    // Overrides return the class's own constants, so the run-time answer cannot drift from the
    // child list built from them.
    virtual bool IsPass() const = 0;
    virtual bool IsMainLine() const = 0;

    engine::Text* m_text_chapter = nullptr;
    engine::Text* m_text_time = nullptr;
    engine::Text* m_text_count = nullptr;
    // Bound on FailedNormalView only, as is m_text_best_time; null on the other screens.
    engine::SceneObject* m_go_new_record = nullptr;
    engine::Text* m_text_best_time = nullptr;
    // Parent of the item cells, bound on main-line screens only.
    engine::SceneObject* m_rect_content = nullptr;
    engine::Button* m_btn_statistics = nullptr;
    engine::Button* m_btn_continue = nullptr;
    // Cells created by Show, pass and reward items together.
    int itemCount = 0;

private:
    bool shown = false;
};

// Main-line failure, the one screen that binds all the controls.
class FailedNormalView : public ResultViewBase {
public:
    static constexpr bool kPass = false;
    static constexpr bool kMainLine = true;
    static const UIChildren<FailedNormalView>& BoundChildren();
    static void DeclareBindings();
    void OnScriptGenerator() override;
    bool IsPass() const override { return kPass; }
    bool IsMainLine() const override { return kMainLine; }
};

class FailedChallengeView : public ResultViewBase {
public:
    static constexpr bool kPass = false;
    static constexpr bool kMainLine = false;
    static const UIChildren<FailedChallengeView>& BoundChildren();
    static void DeclareBindings();
    void OnScriptGenerator() override;
    bool IsPass() const override { return kPass; }
    bool IsMainLine() const override { return kMainLine; }
};

class RewardNormalView : public ResultViewBase {
public:
    static constexpr bool kPass = true;
    static constexpr bool kMainLine = true;
    static const UIChildren<RewardNormalView>& BoundChildren();
    static void DeclareBindings();
    void OnScriptGenerator() override;
    bool IsPass() const override { return kPass; }
    bool IsMainLine() const override { return kMainLine; }
};

// Challenge pass, with the smallest set: chapter, kills and the two buttons.
class RewardChallengeView : public ResultViewBase {
public:
    static constexpr bool kPass = true;
    static constexpr bool kMainLine = false;
    static const UIChildren<RewardChallengeView>& BoundChildren();
    static void DeclareBindings();
    void OnScriptGenerator() override;
    bool IsPass() const override { return kPass; }
    bool IsMainLine() const override { return kMainLine; }
};

} // namespace GameUI
