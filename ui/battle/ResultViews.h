#pragma once

#include "ui/battle/BattleSettlement.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/core/UIWindowWidget.h"

#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace GameUI {

// One item cell of a result screen.
class ItemWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Battle/Widget/ItemWidget";
    static void DeclareBindings();

    void Display(const GameModule::SettlePropInfo& prop);
    void SetPass(bool pass);
};

// A battle's end: the chapter, the kills, for a failure the survival time, for the main line the items
// won; continue goes back to the lobby. The battle is settled before the screen is opened.
class ResultViewBase : public UIWindow {
public:
    std::string UIPath() const override { return "Battle/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;

    // Fills the screen from the settlement, once.
    void Show(const SettleResult& result);

    virtual bool IsPass() const = 0;
    virtual bool IsMainLine() const = 0;
    const std::string& CountPath() const;

    engine::Text* m_text_chapter = nullptr;
    engine::Text* m_text_time = nullptr;
    engine::Text* m_text_count = nullptr;
    engine::SceneObject* m_go_new_record = nullptr;
    engine::Text* m_text_best_time = nullptr;
    engine::SceneObject* m_rect_content = nullptr;
    engine::Button* m_btn_statistics = nullptr;
    engine::Button* m_btn_continue = nullptr;
    int itemCount = 0;

protected:
    static void Declare(const std::string& owner, const std::string& layout, bool pass, bool mainLine);

private:
    bool shown = false;
};

class FailedNormalView : public ResultViewBase {
public:
    static void DeclareBindings();
    bool IsPass() const override { return false; }
    bool IsMainLine() const override { return true; }
};

class FailedChallengeView : public ResultViewBase {
public:
    static void DeclareBindings();
    bool IsPass() const override { return false; }
    bool IsMainLine() const override { return false; }
};

class RewardNormalView : public ResultViewBase {
public:
    static void DeclareBindings();
    bool IsPass() const override { return true; }
    bool IsMainLine() const override { return true; }
};

class RewardChallengeView : public ResultViewBase {
public:
    static void DeclareBindings();
    bool IsPass() const override { return true; }
    bool IsMainLine() const override { return false; }
};

} // namespace GameUI
