/*
 * Runs the pause dialog: cells for owned skills, the sound and vibration switches, and the ways
 * out. OnCreate builds the cells and wires the buttons; OnVisible then refills the cells through
 * ShowOwnedSkills and redraws the switch marks, so they follow the current state each time the
 * dialog becomes visible. GameMgr holds the two settings and the dialog keeps no copy. Continue
 * hides the dialog and pops the battle's procedure, while home first asks through a
 * MessageBoxView.
 */
#include "ui/battle/PauseView.h"

#include "battle/bridge/BattleRecords.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameProcedureDefine.h"
#include "engine/assets/Assets.h"
#include "engine/events/EventBus.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"
#include "ui/battle/BattleSkills.h"
#include "ui/battle/BattleUiHelpers.h"
#include "ui/battle/MessageBoxView.h"
#include "ui/battle/StatisticsView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"

#include <string>

namespace GameUI {

const UIChildren<Skill1Widget>& Skill1Widget::BoundChildren() {
    static const UIChildren<Skill1Widget> children{
        {"m_go_root", &Skill1Widget::m_go_root},
        {"m_go_root/m_go_max", &Skill1Widget::m_go_max},
        {"m_go_root/m_img_icon", &Skill1Widget::m_img_icon},
        {"m_go_root/m_rect_star", &Skill1Widget::m_rect_star, BindKind::Rect},
        {UIIndexed{"m_go_root/m_rect_star/star_bg{}/star", 1}, &Skill1Widget::stars, BindKind::Image},
        {"m_go_root/m_rect_star1", &Skill1Widget::m_rect_star1, BindKind::Rect},
    };
    return children;
}

void Skill1Widget::DeclareBindings() {
    UIBindings::Declare({"Skill1Widget", kLayout, UIBindings::Paths<Skill1Widget>()});
}

void Skill1Widget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void Skill1Widget::SetDisplay(bool display) {
    SetActive(m_go_root, display);
}

// Lights the stars whose index is below the level: level 3 turns on stars 0 to 2 and turns off 3
// and 4. Zero or less clears all five, and a level above five lights them all.
void Skill1Widget::SetLevel(int level) {
    for (std::size_t k = 0; k < stars.size(); ++k) {
        SetActive(stars[k], static_cast<int>(k) < level);
    }
}

void Skill1Widget::SetIcon(int icon) {
    if (engine::UiImage* image = m_img_icon) {
        image->Owner()->SetActive(true);
        // The sprite's name in the atlas is the icon number in decimal, so icon 12 loads "12".
        image->SetSprite(
            engine::Assets::Instance().LoadSprite("SpriteAtlas/Icons/Skill", std::to_string(icon)));
    }
}

// The star row and the max mark exclude each other. The stars set by SetLevel sit under
// m_rect_star, so a maxed cell hides them whatever its level.
void Skill1Widget::SetMax(bool max) {
    SetActive(m_rect_star, !max);
    SetActive(m_rect_star1, max);
    SetActive(m_go_max, max);
}

const UIChildren<PauseView>& PauseView::BoundChildren() {
    static const UIChildren<PauseView> children{
        {"m_go_skill1", &PauseView::m_go_skill1},           {"m_go_skill2", &PauseView::m_go_skill2},
        {"m_btn_statistics", &PauseView::m_btn_statistics}, {"m_btn_home", &PauseView::m_btn_home},
        {"m_btn_continue", &PauseView::m_btn_continue},     {"m_btn_sound", &PauseView::m_btn_sound},
        {"m_btn_sound/not", &PauseView::soundOff},          {"m_btn_shake", &PauseView::m_btn_shake},
        {"m_btn_shake/not", &PauseView::shakeOff},
    };
    return children;
}

void PauseView::DeclareBindings() {
    UIBindings::DeclareWindow<PauseView>();
    Skill1Widget::DeclareBindings();
}

void PauseView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void PauseView::OnCreate() {
    // Both arrays get MAX_SKILL cells under separate parents, twelve in all.
    for (int i = 0; i < MAX_SKILL; ++i) {
        skilWidgets1[static_cast<std::size_t>(i)] =
            CreateWidgetByResPath<Skill1Widget>(Skill1Widget::kLayout, m_go_skill1);
        skilWidgets2[static_cast<std::size_t>(i)] =
            CreateWidgetByResPath<Skill1Widget>(Skill1Widget::kLayout, m_go_skill2);
    }
    // The action is auto because each lambda has its own type; an unbound button is skipped.
    const auto wire = [this](engine::Button* button, auto action) {
        if (button != nullptr) {
            button->OnClick().AddListener(action, Token());
        }
    };
    wire(m_btn_continue, [this] { OnContinue(); });
    wire(m_btn_home, [this] { OnHome(); });
    wire(m_btn_statistics, [] { UIMgr::Instance().ShowWindow<StatisticsView>(); });
    wire(m_btn_sound, [this] {
        GameMgr::SetMusic(!GameMgr::Music());
        ShowMarkers();
    });
    wire(m_btn_shake, [this] {
        GameMgr::SetVibration(!GameMgr::Vibration());
        ShowMarkers();
    });
}

void PauseView::OnVisible() {
    // The callback only fills a cell; height, despite its name, is used as the flag for the max
    // look.
    ShowOwnedSkills(skilWidgets1, skilWidgets2, [](Skill1Widget& cell, const OwnedSkill& skill) {
        cell.SetLevel(skill.level);
        cell.SetIcon(skill.icon);
        cell.SetMax(skill.height);
    });
    ShowMarkers();
}

void PauseView::ShowMarkers() {
    SetActive(soundOff, !GameMgr::Music());
    SetActive(shakeOff, !GameMgr::Vibration());
}

void PauseView::OnContinue() {
    Show(false);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure);
}

void PauseView::OnHome() {
    auto* box = UIMgr::Instance().ShowWindow<MessageBoxView>();
    if (box == nullptr) {
        return;
    }
    // The null continue action makes that button just close the box, which leaves this dialog open
    // and the procedure not popped. Exit runs the lambda: the stored record is removed first, then
    // the change to the lobby is sent.
    box->Display(
        {"返回主页", "本局游戏将不会有任何收益，确定返回主页吗？", "继续游戏", "退出游戏", nullptr, [] {
             // Leaving without a settlement: the run can no longer be resumed.
             engine::SettingsStore::Shared().Remove(AttributeBridge::OutSideAttributeInfo::KEY);
             engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                               GameDefine::GameEntryDefine::Lobby);
         }});
}

} // namespace GameUI
