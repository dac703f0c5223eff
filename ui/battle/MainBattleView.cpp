/*
 * Keeps the battle display in step with the battle through events. OnRegisterEvent subscribes to
 * the event bus and the joystick, OnCreate resets the view and schedules ApplyFirstValues for the
 * next frame, and the handlers then update the bars, texts and markers. World positions pass
 * through the camera's viewport, where 0 to 1 spans the view, and become offsets from the centre
 * of a UI rectangle. Item markers are pooled and reused between events. OnDestroy removes the
 * joystick handler and drops the subscriptions, whose callbacks hold a raw `this`.
 */
#include "ui/battle/MainBattleView.h"

#include "battle/rules/HeroService.h"
#include "battle/rules/MapService.h"
#include "battle/world/StatisticsService.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/feedback/SoundSystem.h"
#include "battle/world/input/MobileJoystick.h"
#include "config/battle/SkillTables.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/view/Camera.h"
#include "meta/GuideModule.h"
#include "meta/ModuleCenter.h"
#include "shell/BattleEventStruct.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"
#include "shell/IconMgr.h"
#include "shell/ScreenEffect.h"
#include "shell/TimeLineEvent.h"
#include "ui/battle/BattleServices.h"
#include "ui/battle/BattleSettlement.h"
#include "ui/battle/BattleUiHelpers.h"
#include "ui/core/GameUITool.h"
#include "ui/core/UIBindings.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace GameUI {

namespace {
using Define = GameProcedure::GameProcedureDefine;
using Boss = GameEvents::BattleEventStruct::BossHPChange;
using WeaponCD = GameEvents::BattleEventStruct::HeroWeaponCD;
using ItemTips = GameEvents::BattleEventStruct::ItemTips;

void SetFill(engine::UiImage* image, float amount) {
    if (image != nullptr) {
        image->SetFillAmount(amount);
    }
}

void SetText(engine::Text* text, std::string value) {
    if (text != nullptr) {
        text->SetText(std::move(value));
    }
}

// Gives the turn about z that brings the local up axis onto `direction`. atan2(x, y) measures
// clockwise from up, while a positive turn about z is counter-clockwise, hence the minus: (1, 0)
// gives -90 degrees, which swings up round to the right. The direction need not have unit length.
glm::quat TurnedTowards(glm::vec2 direction) {
    return glm::angleAxis(-std::atan2(direction.x, direction.y), glm::vec3(0, 0, 1));
}

// An empty name, as from a weapon row that names no picture, keeps the current sprite.
void SetWeaponSprite(engine::UiImage* image, const std::string& name, bool nativeSize) {
    if (image == nullptr || name.empty()) {
        return;
    }
    image->SetSprite(engine::Assets::Instance().LoadSprite("SpriteAtlas/Others/UI_Weapon", name));
    if (nativeSize) {
        image->SetNativeSize();
    }
}

} // namespace

const UIChildren<ItemTipsWidget>& ItemTipsWidget::BoundChildren() {
    static const UIChildren<ItemTipsWidget> children{
        {"m_rect_arow", &ItemTipsWidget::m_rect_arow, BindKind::Rect},
        {"m_img_icon", &ItemTipsWidget::m_img_icon},
        {"m_text_distance", &ItemTipsWidget::m_text_distance},
    };
    return children;
}

void ItemTipsWidget::DeclareBindings() {
    UIBindings::Declare({"ItemTipsWidget", kLayout, UIBindings::Paths<ItemTipsWidget>()});
}

void ItemTipsWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void ItemTipsWidget::SetID(int id) {
    if (engine::UiImage* icon = m_img_icon) {
        // An item without a picture shows the arrow and the distance only.
        const bool pictured = IconMgr::Instance().FrameItem().Get(id) != nullptr;
        icon->Owner()->SetActive(pictured);
        if (pictured) {
            icon->SetSprite(
                engine::Assets::Instance().LoadSprite("SpriteAtlas/Frame/Item", std::to_string(id)));
            // Widgets are reused for other items, so the size has to follow each new picture.
            icon->SetNativeSize();
        }
    }
}

void ItemTipsWidget::SetDistance(float distance) {
    SetText(m_text_distance, GameUITool::GetSimpleNumberFloor(distance) + "m");
}

void ItemTipsWidget::SetRotation(const glm::quat& rotation) {
    if (engine::SceneObject* arrow = m_rect_arow) {
        arrow->SetLocalRotation(rotation);
    }
}

const UIChildren<MainBattleView>& MainBattleView::BoundChildren() {
    static const UIChildren<MainBattleView> children{
        {"ScreenEffect/m_animation_flush", &MainBattleView::m_animation_flush},
        {"m_rect_status", &MainBattleView::m_rect_status},
        {"m_rect_status/root/m_go_hp_bar/m_img_hp", &MainBattleView::m_img_hp},
        {"m_rect_status/root/m_go_hp_bar/m_img_hp1", &MainBattleView::m_img_hp1},
        {"m_rect_status/root/m_go_hp_bar/m_img_hp2", &MainBattleView::m_img_hp2},
        {"m_rect_status/root/m_go_cd_bar", &MainBattleView::m_go_cd_bar},
        {"m_rect_status/root/m_go_cd_bar/m_img_cd", &MainBattleView::m_img_cd},
        {"m_rect_status/root/m_rect_dir", &MainBattleView::m_rect_dir},
        {"m_rect_status/root/m_rect_dir/m_img_aim", &MainBattleView::m_img_aim},
        {"m_rect_status/root/m_go_energy_bar", &MainBattleView::m_go_energy_bar},
        {"m_rect_status/root/m_go_energy_bar/m_img_energy_tmp", &MainBattleView::m_img_energy_tmp,
         BindKind::Image},
        {"m_rect_item_tips_root", &MainBattleView::m_rect_item_tips_root},
        {"Top/m_btn_pause", &MainBattleView::m_btn_pause},
        {"Top/img_jb/m_text_coin", &MainBattleView::m_text_coin},
        {"Top/img_g/m_text_count", &MainBattleView::m_text_count},
        {"Top/m_go_exp", &MainBattleView::m_go_exp},
        {"Top/m_go_exp/m_img_exp", &MainBattleView::m_img_exp},
        {"Top/m_go_exp/m_text_lv", &MainBattleView::m_text_lv},
        {"Top/m_go_boss", &MainBattleView::m_go_boss},
        {"Top/m_go_boss/m_img_boss_hp", &MainBattleView::m_img_boss_hp},
        {"Top/m_text_time", &MainBattleView::m_text_time},
        {"Top/m_animator_warning", &MainBattleView::m_animator_warning},
        {"m_rect_guideTip", &MainBattleView::m_rect_guideTip, BindKind::Rect},
    };
    return children;
}

void MainBattleView::DeclareBindings() {
    ItemTipsWidget::DeclareBindings();
    UIBindings::DeclareWindow<MainBattleView>();
}

void MainBattleView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void MainBattleView::OnRegisterEvent() {
    if (m_btn_pause != nullptr) {
        m_btn_pause->OnClick().AddListener([this] { OnPause(); }, Token());
    }
    Subscribe();
}

void MainBattleView::Subscribe() {
    const auto& events = GameEvents::BattleEvent::Get();
    auto& bus = engine::EventBus::Instance();
    // The joystick event is separate from the bus and hands back a key, which OnDestroy needs to
    // remove the handler. The token check covers a call that comes after the view has expired.
    joystickKey = InputBehaviour::inputEvent.Combine([token = Token(), this](float, glm::vec2 direction) {
        if (!token.Expired()) {
            OnJoystick(direction);
        }
    });
    subscriptions.push_back(
        bus.Subscribe(events.OnHeroEXPChange, [this](float progress) { SetFill(m_img_exp, progress); }));
    subscriptions.push_back(bus.Subscribe(events.OnHeroLevelUp, [this](int level) { OnHeroLevelUp(level); }));
    subscriptions.push_back(bus.Subscribe(events.OnTimeChange, [this](int seconds) {
        SetText(m_text_time, GameUITool::FormatTimeSimple(seconds));
    }));
    subscriptions.push_back(
        bus.Subscribe(events.OnHeroHPChange, [this](float progress) { OnHeroHPChange(progress); }));
    // Current over maximum gives the fill, so 30 of 120 fills a quarter; a maximum of zero shows
    // an empty bar instead of being divided by.
    subscriptions.push_back(bus.Subscribe(events.OnBossHPChange, [this](const Boss& boss) {
        SetFill(m_img_boss_hp, boss.max > 0.0f ? boss.current / boss.max : 0.0f);
    }));
    subscriptions.push_back(bus.Subscribe(events.OnTimeLineEvent, [this](TimeLineEvent e) {
        // The boss procedure itself is entered by the procedure system, so headless battles move on too.
        if (e == TimeLineEvent::WARNING_ENEMY || e == TimeLineEvent::WARNING_BOSS) {
            if (m_animator_warning != nullptr) {
                m_animator_warning->Play(e == TimeLineEvent::WARNING_ENEMY ? "Enemy" : "Boss");
            }
            PlayBattleSound(SoundResource::Sound_Enemy_Warning);
        }
        if (e == TimeLineEvent::WARNING_BOSS) {
            engine::Audio::Instance().StopMusic();
            PlayBattleSound(SoundResource::Sound_Stop_Bgm);
        }
    }));
    subscriptions.push_back(bus.Subscribe(
        events.OnMonsterKill, [this](int kills) { SetText(m_text_count, std::to_string(kills)); }));
    subscriptions.push_back(bus.Subscribe(
        events.OnCoinChange, [this](int coins) { SetText(m_text_coin, std::to_string(coins)); }));
    subscriptions.push_back(
        bus.Subscribe(events.OnChangeProcedure, [this](Define define) { OnChangeProcedure(define); }));
    subscriptions.push_back(bus.Subscribe(events.OnHeroWeaponCD, [this](const WeaponCD& cd) {
        SetFill(m_img_cd, cd.max > 0.0f ? cd.current / cd.max : 0.0f);
    }));
    subscriptions.push_back(
        bus.Subscribe(events.OnHeroWeaponEnergy, [this](int count) { OnHeroWeaponEnergy(count); }));
    subscriptions.push_back(bus.Subscribe(events.OnCameraSizeChange,
                                          [this](float cameraSize) { OnCameraSizeChange(cameraSize); }));
    subscriptions.push_back(
        bus.Subscribe(events.OnHeroPositionChange, [this](glm::vec2 p) { OnHeroPositionChange(p); }));
    subscriptions.push_back(
        bus.Subscribe(events.OnHeroWeaponInit,
                      [this](const GameConfig::Internal::SkillCfg& skill) { OnHeroWeaponInit(skill); }));
    subscriptions.push_back(
        bus.Subscribe(events.OnItemTips, [this](const std::vector<ItemTips>& tips, int count) {
            // Without a camera nothing can be projected, so the markers stay as they were.
            // ShowItemTips takes the projection as a function and uses it just during the call, so
            // the captured camera pointer is not kept.
            const auto* cameras = BattleService<CameraService>();
            if (cameras == nullptr || cameras->Camera() == nullptr) {
                return;
            }
            const engine::Camera* camera = cameras->Camera();
            ShowItemTips(tips, count, cameras->CameraPosition(),
                         [camera](const glm::vec3& world) { return camera->WorldToViewport(world); });
        }));
    subscriptions.push_back(bus.Subscribe(events.ShowScreenEffect, [this](ScreenEffect effect) {
        if (effect == ScreenEffect::Flush) {
            if (engine::Animation* flush = m_animation_flush) {
                flush->Play("Flush");
            }
        }
    }));
    subscriptions.push_back(bus.Subscribe(GameModule::GuideModule::BattlePopEventID,
                                          [this] { SetActive(m_rect_guideTip, true); }));
}

void MainBattleView::OnCreate() {
    // A new battle: its result is still to be settled.
    ForgetSettlement();
    SetActive(m_rect_guideTip, false);
    weaponEnergySlots.clear();
    if (engine::RectTransform* rect = transform()) {
        // Measured once here; OnHeroPositionChange uses it to turn viewport positions into offsets
        // inside this window.
        size = rect->Size();
    }
    // The first values a frame after the window exists, so a resumed battle opens with its own numbers
    // and a tutorial the level triggers never opens in the middle of this window's creation.
    engine::Routines::Start(
        [](MainBattleView* self) -> engine::Routine {
            co_await engine::WaitFrame();
            self->ApplyFirstValues();
        }(this),
        Token());
}

// Pulls the values that events would otherwise bring only at their next change. A service may be
// absent, and what it feeds is then left alone. Level and health go through the event handlers, so
// a battle resumed at level 3 also tries the guide trigger and hides the guide tip.
void MainBattleView::ApplyFirstValues() {
    if (const auto* map = BattleService<MapService>()) {
        SetText(m_text_time, GameUITool::FormatTimeSimple(map->Time()));
    }
    if (const auto* hero = BattleService<HeroService>()) {
        SetFill(m_img_exp, hero->ExpPorgress());
    }
    if (const auto* statistics = BattleService<StatisticsService>()) {
        SetText(m_text_coin, std::to_string(statistics->Coin()));
        SetText(m_text_count, std::to_string(statistics->MonsterKills()));
    }
    if (const auto* hero = BattleService<HeroService>()) {
        OnHeroLevelUp(hero->Level());
        OnHeroHPChange(hero->HeroHpPorgress());
    }
}

void MainBattleView::OnDestroy() {
    InputBehaviour::inputEvent.Remove(joystickKey);
    subscriptions.clear();
}

// The three images get the same fill, and the thresholds let one show at a time: above 0.5, above
// 0.25 up to 0.5, and 0.25 or less. At exactly 0.5 m_img_hp1 shows, at exactly 0.25 m_img_hp2.
void MainBattleView::OnHeroHPChange(float p) {
    for (engine::UiImage* bar : {m_img_hp, m_img_hp1, m_img_hp2}) {
        SetFill(bar, p);
    }
    SetActive(m_img_hp == nullptr ? nullptr : m_img_hp->Owner(), p > 0.5f);
    SetActive(m_img_hp1 == nullptr ? nullptr : m_img_hp1->Owner(), p > 0.25f && p <= 0.5f);
    SetActive(m_img_hp2 == nullptr ? nullptr : m_img_hp2->Owner(), p <= 0.25f);
}

void MainBattleView::OnHeroLevelUp(int level) {
    SetText(m_text_lv, std::to_string(level));
    // ApplyFirstValues also passes the starting level here, so level 1 must not count as a
    // level-up.
    if (level >= 2) {
        GameModule::ModuleCenter::Instance().GuideModule().TryTriggerEvnet(
            GameModule::GuideModule::BattleGuideUpLv);
        SetActive(m_rect_guideTip, false);
    }
}

void MainBattleView::OnChangeProcedure(Define define) {
    // Entering a procedure other than Pause releases the latch set by OnPause, so the pause button
    // works again.
    if (define != Define::Pause) {
        pausePressed = false;
    }
    // Boss health and experience take turns at the top. Other procedures, Pause among them, switch
    // neither, so a pause during a boss fight keeps the boss bar. Going back to Normal refills the
    // boss bar for the next boss.
    if (define == Define::Boss) {
        SetActive(m_go_boss, true);
        SetActive(m_go_exp, false);
    } else if (define == Define::Normal) {
        SetActive(m_go_boss, false);
        SetActive(m_go_exp, true);
        SetFill(m_img_boss_hp, 1.0f);
    }
}

// A positive count swaps the cooldown bar for the energy bar and shows its first `count` slots:
// with 4 slots and a count of 3, slots 0 to 2 show. A count above the number of slots shows them
// all; zero or less brings the cooldown bar back.
void MainBattleView::OnHeroWeaponEnergy(int count) {
    SetActive(m_go_energy_bar, count > 0);
    SetActive(m_go_cd_bar, count <= 0);
    for (std::size_t i = 0; i < weaponEnergySlots.size(); ++i) {
        SetActive(weaponEnergySlots[i], static_cast<int>(i) < count);
    }
}

void MainBattleView::OnJoystick(glm::vec2 direction) {
    // A zero direction has no angle. Ignoring it keeps the aim where it last pointed, where atan2
    // would snap it upwards.
    if ((direction.x == 0.0f && direction.y == 0.0f) || m_rect_dir == nullptr) {
        return;
    }
    m_rect_dir->Owner()->SetRotation(TurnedTowards(direction));
}

// Prepares the status display for a weapon skill: an energy weapon gets as many slots as its
// energy row counts, and the aim sprite is set for other weapons too. A missing weapon row returns
// before anything is changed.
void MainBattleView::OnHeroWeaponInit(const GameConfig::Internal::SkillCfg& skill) {
    const auto& tables = ConfigMgr::Instance().Tables();
    const auto* weapon = tables.InWeapon().GetOrDefault(skill.WeaponID);
    if (weapon == nullptr) {
        engine::log::Error("skill {} names weapon {}, which has no row", skill.ID, skill.WeaponID);
        return;
    }
    engine::SceneObject* slot = m_img_energy_tmp;
    if (skill.Type == GameConfig::Enum::SkillType::WEAPON_ENERGY && slot != nullptr) {
        const auto* energy = tables.InSkillEnergy().GetOrDefault(skill.ID);
        // The old copies go first; a second init would otherwise add its slots to those already
        // there.
        for (engine::SceneObject* copy : weaponEnergySlots) {
            copy->Destroy();
        }
        weaponEnergySlots.clear();
        // The template is given its sprite before it is copied, so the copies carry it.
        SetWeaponSprite(slot->GetComponent<engine::UiImage>(), weapon->EnergyResouceID, false);
        for (int i = 0; energy != nullptr && i < energy->Count; ++i) {
            engine::SceneObject* copy = engine::Scene::Main().Instantiate(*slot, slot->Parent());
            copy->SetLocalScale(glm::vec3(1.0f));
            weaponEnergySlots.push_back(copy);
        }
    }
    SetWeaponSprite(m_img_aim, weapon->AimResouceID, true);
}

// Places markers for off-screen items, reusing the widgets in itemTipsList by index. A projected
// position is clamped to 0 to 1 on both axes; a result strictly inside means the item is in view
// and its marker is hidden. Otherwise the point lies on the edge: (1.3, 0.4) becomes (1, 0.4), and
// in a root of 1000 by 600 the marker lands at (500, -60).
void MainBattleView::ShowItemTips(const std::vector<ItemTips>& tips, int count, glm::vec2 cameraPosition,
                                  const std::function<glm::vec3(const glm::vec3&)>& toViewport) {
    // Widgets from index `count` on are hidden, not destroyed, so they can serve again: with 5
    // widgets and a count of 3, indices 3 and 4 go. The max keeps a negative count from becoming a
    // huge index.
    for (std::size_t i = static_cast<std::size_t>(std::max(count, 0)); i < itemTipsList.size(); ++i) {
        itemTipsList[i]->Show(false);
    }
    engine::RectTransform* root = m_rect_item_tips_root;
    // The count comes separately from the vector, so it is capped before it indexes `tips`.
    count = std::min(count, static_cast<int>(tips.size()));
    for (int i = 0; i < count && root != nullptr; ++i) {
        // Indices rise one at a time, so a new widget lands exactly at index i. When creation
        // fails the function returns, as going on would index past the end of the list.
        if (static_cast<std::size_t>(i) >= itemTipsList.size()) {
            auto* widget =
                CreateWidgetByResPath<ItemTipsWidget>(ItemTipsWidget::kLayout, root->Owner(), false);
            if (widget == nullptr) {
                return;
            }
            itemTipsList.push_back(widget);
        }
        ItemTipsWidget* widget = itemTipsList[static_cast<std::size_t>(i)];
        const ItemTips& tip = tips[static_cast<std::size_t>(i)];
        const glm::vec3 v = toViewport({tip.position, 0.0f});
        const float vx = std::clamp(v.x, 0.0f, 1.0f);
        const float vy = std::clamp(v.y, 0.0f, 1.0f);
        if (vx > 0.0f && vx < 1.0f && vy > 0.0f && vy < 1.0f) {
            widget->Show(false);
            continue;
        }
        widget->Show(true);
        const glm::vec2 box = root->Size();
        widget->gameObject()->SetLocalPosition({(vx - 0.5f) * box.x, (vy - 0.5f) * box.y, 0.0f});
        widget->SetID(tip.id);
        // The tip carries a squared distance: 144 becomes 12 before it is formatted.
        widget->SetDistance(std::sqrt(tip.distance));
        // The direction runs from the item to the camera, so the arrow's local up axis turns
        // towards the camera. An item exactly at the camera position has no direction and gets the
        // identity rotation, which avoids dividing by zero.
        const glm::vec2 away = cameraPosition - tip.position;
        const float length = glm::length(away);
        widget->SetRotation(length > 0.0f ? TurnedTowards(away / length) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void MainBattleView::OnHeroPositionChange(glm::vec2 position) {
    const auto* cameras = BattleService<CameraService>();
    if (m_rect_status == nullptr || cameras == nullptr || cameras->Camera() == nullptr) {
        return;
    }
    // Keeps the status bars with the hero as either moves on screen: the viewport position minus
    // 0.5 is the offset from the centre, so x = 0.75 in a window 1080 wide gives 270.
    const glm::vec3 v = cameras->Camera()->WorldToViewport({position, 0.0f});
    m_rect_status->Owner()->SetLocalPosition({(v.x - 0.5f) * size.x, (v.y - 0.5f) * size.y, 0.0f});
}

void MainBattleView::OnCameraSizeChange(float cameraSize) {
    const auto* cameras = BattleService<CameraService>();
    if (m_rect_status == nullptr || cameras == nullptr || cameraSize <= 0.0f) {
        return;
    }
    // The bars shrink as the camera takes in more: a design size of 10 and a camera size of 20
    // give a scale of 0.5. The check above keeps a zero size from being divided by.
    const float scale = cameras->DesignBoundsSize() / cameraSize;
    m_rect_status->Owner()->SetLocalScale({scale, scale, 1.0f});
}

void MainBattleView::OnPause() {
    // A second press before the procedure changes would push Pause twice. The flag is set before
    // the event is sent, so a procedure change raised during the send can still clear it.
    if (pausePressed) {
        return;
    }
    pausePressed = true;
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PushProcedure, Define::Pause);
}

} // namespace GameUI
