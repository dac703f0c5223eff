/*
 * Runs the level-up choice: it asks the installed ISkillChoice for an offer, fills up to
 * MAX_SELECT cards from it and hands the index of the clicked card back. ShowInfo fills the cards
 * when the window becomes visible and again after a re-roll. A click runs the card's action into
 * Choose, which freezes the buttons, waits in a coroutine and then applies the pick, tracks it and
 * closes the window. The offer must not change between Selector and Select, because the pick
 * travels back as an index into it.
 */
#include "ui/battle/SelectSkillView.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "shell/TAMgr.h"
#include "ui/battle/BattleSkills.h"
#include "ui/battle/BattleUiHelpers.h"
#include "ui/core/ButtonExtension.h"
#include "ui/core/UIBindings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <string>

namespace GameUI {

namespace {
using GameConfig::Enum::SkillGroupType;
using GameConfig::Enum::TextSheet;

const engine::Color kStarOn{1.0f, 0.82f, 0.3f, 1.0f};
const engine::Color kStarOff{0.25f, 0.28f, 0.36f, 1.0f};

// Nothing here deletes the pointer, so whoever installs a choice keeps it alive until Set replaces
// it. Code that waits should call Get again afterwards, as the coroutine in Choose does.
ISkillChoice* installed = nullptr;

// Each pattern is used twice in SelectSkillView::BoundChildren: once to bind the root objects the
// widgets are created on, and once to list the paths below each root.
const UIIndexed kCard{"m_go_group_root/SelectSkillWidget{}"};
const UIIndexed kRow1{"skill_root1/m_go_skill1/SkillWidget{}"};
const UIIndexed kRow2{"skill_root2/m_go_skill2/SkillWidget{}"};
} // namespace

void ISkillChoice::Set(ISkillChoice* choice) {
    installed = choice;
}

ISkillChoice* ISkillChoice::Get() {
    return installed;
}

const UIChildren<SelectSkillWidget::Fetter>& SelectSkillWidget::Fetter::BoundChildren() {
    static const UIChildren<Fetter> parts{
        {"", &Fetter::root},
        {"", &Fetter::icon},
        {"arrow", &Fetter::arrow},
    };
    return parts;
}

const UIChildren<SelectSkillWidget>& SelectSkillWidget::BoundChildren() {
    static const UIChildren<SelectSkillWidget> children{
        {"m_btn_select", &SelectSkillWidget::m_btn_select},
        {"m_btn_select/m_text_name", &SelectSkillWidget::m_text_name},
        {"m_btn_select/m_text_desc", &SelectSkillWidget::m_text_desc},
        {"m_btn_select/m_img_icon", &SelectSkillWidget::m_img_icon},
        {"m_btn_select/m_go_max", &SelectSkillWidget::m_go_max},
        {"m_btn_select/m_go_passive", &SelectSkillWidget::m_go_passive},
        {"m_btn_select/m_go_fetter", &SelectSkillWidget::m_go_fetter},
        {"m_btn_select/m_go_fetter/m_img_fetter_a", &SelectSkillWidget::fetterA},
        {"m_btn_select/m_go_fetter/m_img_fetter_b", &SelectSkillWidget::fetterB},
        {"m_btn_select/level/m_rect_star", &SelectSkillWidget::m_rect_star},
        {UIIndexed{"m_btn_select/level/m_rect_star/animator_star{}", 1}, &SelectSkillWidget::stars,
         BindKind::Image},
        {"m_btn_select/level/m_rect_star1", &SelectSkillWidget::m_rect_star1},
        {"m_btn_select/level/m_rect_star1/animator_star1", &SelectSkillWidget::maxStar},
        {"m_go_new", &SelectSkillWidget::m_go_new},
    };
    return children;
}

void SelectSkillWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
    if (m_btn_select != nullptr) {
        // The listener is added once and reads action at click time, so a card gets a new meaning,
        // or none, by assigning action without touching the button.
        m_btn_select->OnClick().AddListener(
            [this] {
                if (action) {
                    action();
                }
            },
            Token());
    }
}

// Undoes the grey look that Select gives to the cards not chosen. It leaves action alone, so
// ShowInfo clears that separately.
void SelectSkillWidget::Reset() {
    if (m_btn_select != nullptr) {
        m_btn_select->SetInteractable(true);
        ButtonExtension::SetButtonWithChildGray(m_btn_select, true);
    }
}

void SelectSkillWidget::SetName(const std::string& name) {
    if (m_text_name != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_name, name, TextSheet::Common);
    }
}

// Levels count from 1 and star k sits at stars[k - 1]. Level 3 gives stars 1 to 3 the on colour
// and 4 and 5 the off colour, and star 3 pulses and becomes chosenStar. A level outside 1 to
// kStars leaves chosenStar null, and Select then animates nothing.
void SelectSkillWidget::SetLevel(int level) {
    chosenStar = nullptr;
    for (int k = 1; k <= kStars; ++k) {
        engine::SceneObject* star = stars[static_cast<std::size_t>(k - 1)];
        if (star == nullptr) {
            continue;
        }
        // The pulse started below loops without end. When the card is filled again, the old tween
        // has to go and the scale has to return to 1, or a star of the previous offer would keep
        // pulsing.
        engine::TweenManager::Instance().Kill(star);
        star->SetLocalScale(glm::vec3(1.0f));
        if (auto* image = star->GetComponent<engine::UiImage>()) {
            image->SetColor(k <= level ? kStarOn : kStarOff);
        }
        if (k == level) {
            chosenStar = star;
            // The level the pick grants pulses.
            engine::tween::Scale(*star, 1.25f, 0.45f).SetLoops(-1, engine::LoopType::Yoyo).SetTarget(star);
        }
    }
    // Level 1 means the pick would grant the first level of the group.
    SetActive(m_go_new, level == 1);
}

void SelectSkillWidget::SetMaxLevel(int maxLevel) {
    for (int k = 1; k <= kStars; ++k) {
        SetActive(stars[static_cast<std::size_t>(k - 1)], k <= maxLevel);
    }
}

void SelectSkillWidget::SetDesc(const std::string& desc, std::vector<std::string> args) {
    if (m_text_desc != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_desc, desc, TextSheet::Common, std::move(args));
    }
}

// Shows the first two of the groups that are in the pool. With groups 7, 8 and 9 and only 8 and 9
// in the pool, 8 goes to fetterA and 9 to fetterB. Further matches raise c but are not drawn, and
// with no match the whole block is hidden.
void SelectSkillWidget::SetFetter(const std::vector<int>& groups, const ISkillChoice& choice) {
    int c = 0;
    for (int id : groups) {
        if (!choice.HasPoolSkill(id)) {
            continue;
        }
        if (c < 2) {
            const Fetter& fetter = c == 0 ? fetterA : fetterB;
            if (const auto* group = SkillGroupRow(id)) {
                SetSkillIcon(fetter.icon, group->Icon);
            }
            SetActive(fetter.arrow, choice.HasStoreSkill(id));
        }
        ++c;
    }
    SetActive(m_go_fetter, c > 0);
    SetActive(fetterA.root, c > 0);
    SetActive(fetterB.root, c > 1);
}

void SelectSkillWidget::SetIcon(int icon) {
    engine::UiImage* image = m_img_icon;
    SetSkillIcon(image, icon);
    if (image != nullptr) {
        image->SetNativeSize();
    }
}

// Call this after SetLevel: SetLevel sets chosenStar from the level, and a top group then replaces
// it with maxStar, the star that is visible once m_rect_star is hidden.
void SelectSkillWidget::SetMax(bool max) {
    SetActive(m_go_max, max);
    SetActive(m_rect_star, !max);
    SetActive(m_rect_star1, max);
    if (max) {
        chosenStar = maxStar;
    }
}

void SelectSkillWidget::SetIsPassive(bool passive) {
    SetActive(m_go_passive, passive);
}

void SelectSkillWidget::Select(bool isSelect) {
    if (m_btn_select == nullptr) {
        return;
    }
    // No further clicks; the cards not chosen also look switched off.
    action = nullptr;
    if (!isSelect) {
        ButtonExtension::SetButtonWithChildGray(m_btn_select, false);
    } else if (chosenStar != nullptr) {
        // The endless pulse from SetLevel runs on this same star, so it is killed before the short
        // one starts; the two yoyo loops take the star out and back once.
        engine::TweenManager::Instance().Kill(chosenStar);
        if (auto* image = chosenStar->GetComponent<engine::UiImage>()) {
            image->SetColor(kStarOn);
        }
        engine::tween::Scale(*chosenStar, 1.5f, 0.15f)
            .SetLoops(2, engine::LoopType::Yoyo)
            .SetTarget(chosenStar);
    }
}

const UIChildren<SkillWidget>& SkillWidget::BoundChildren() {
    static const UIChildren<SkillWidget> children{
        {"m_go_root", &SkillWidget::m_go_root},
        {"m_go_root/m_img_icon", &SkillWidget::m_img_icon},
        {"m_go_root/m_go_max", &SkillWidget::m_go_max},
        {"m_go_root/m_text_name", BindKind::Text},
    };
    return children;
}

void SkillWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

// Switches the inner root and not the cell's own object, which stays as it is whether or not the
// cell holds a skill.
void SkillWidget::SetDisplay(bool display) {
    SetActive(m_go_root, display);
}

void SkillWidget::SetMax(bool max) {
    SetActive(m_go_max, max);
}

void SkillWidget::SetIcon(int icon) {
    SetSkillIcon(m_img_icon, icon);
}

const UIChildren<SelectSkillView>& SelectSkillView::BoundChildren() {
    static const UIChildren<SelectSkillView> children{
        {"m_go_group_root", BindKind::Object},
        {kCard, &SelectSkillView::cardRoots},
        {kCard, MAX_SELECT, SelectSkillWidget::BoundChildren()},
        {"skill_root1/m_go_skill1", BindKind::Object},
        {"skill_root2/m_go_skill2", BindKind::Object},
        {kRow1, &SelectSkillView::cellRoots1},
        {kRow1, MAX_SKILL, SkillWidget::BoundChildren()},
        {kRow2, &SelectSkillView::cellRoots2},
        {kRow2, MAX_SKILL, SkillWidget::BoundChildren()},
        {"m_btn_reselect", &SelectSkillView::m_btn_reselect},
    };
    return children;
}

void SelectSkillView::DeclareBindings() {
    UIBindings::DeclareWindow<SelectSkillView>();
}

void SelectSkillView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void SelectSkillView::OnCreate() {
    for (std::size_t i = 0; i < cardRoots.size(); ++i) {
        if (engine::SceneObject* card = cardRoots[i]) {
            groupWidgets[i] = CreateWidget<SelectSkillWidget>(card);
        }
    }
    // One index serves both rows because both root arrays have MAX_SKILL entries. A root that was
    // not bound leaves its widget null, hence the null checks wherever widgets are used.
    for (std::size_t i = 0; i < cellRoots1.size(); ++i) {
        if (engine::SceneObject* cell = cellRoots1[i]) {
            skilWidgets1[i] = CreateWidget<SkillWidget>(cell);
        }
        if (engine::SceneObject* cell = cellRoots2[i]) {
            skilWidgets2[i] = CreateWidget<SkillWidget>(cell);
        }
    }
    for (auto* row : {&skilWidgets1, &skilWidgets2}) {
        for (SkillWidget* cell : *row) {
            if (cell != nullptr) {
                cell->SetDisplay(false);
            }
        }
    }
    if (m_btn_reselect != nullptr) {
        m_btn_reselect->OnClick().AddListener([this] { ReSelelct(); }, Token());
    }
}

void SelectSkillView::OnVisible() {
    // The tracking record starts afresh here and not in ShowInfo, since a re-roll adds to the same
    // record: two full offers of three leave six ids in show and isRefresh true. Level, time and
    // kills are read now, before the pick changes the battle.
    tA = {};
    if (const ISkillChoice* choice = ISkillChoice::Get()) {
        tA.level = choice->Level();
        tA.time = choice->Time();
        tA.monsterKills = choice->MonsterKills();
    }
    ShowInfo();
}

std::vector<std::string> SelectSkillView::DescriptionArgs(const GameConfig::Internal::SkillCfg& skill,
                                                          const ISkillChoice& choice) {
    using GameConfig::Enum::EffectType;
    // A COIN effect without parameters falls through to the empty list, so Params[0] is read only
    // when it exists.
    if (skill.Effect.Type == EffectType::COIN && !skill.Effect.Params.empty()) {
        return {fmt::format("{}", skill.Effect.Params[0].Value)};
    }
    if (skill.Effect.Type == EffectType::LUCKY_GOLD) {
        return {std::to_string(choice.ChapterCoin(skill.Effect.ID))};
    }
    return {};
}

void SelectSkillView::ShowInfo() {
    ISkillChoice* choice = ISkillChoice::Get();
    if (m_btn_reselect != nullptr) {
        // Judged afresh on each fill, so the button goes away as soon as the last re-roll is
        // spent.
        m_btn_reselect->Owner()->SetActive(choice != nullptr && choice->ReselectCount() > 0);
    }
    // Without an installed choice the offer is empty and the window closes below, which is why the
    // rest of the method can use *choice unchecked.
    offer = choice == nullptr ? std::vector<ISkillChoice::Unit>{} : choice->Selector(MAX_SELECT);
    if (offer.empty()) {
        // Nothing left to offer: the level-up costs nothing.
        Show(false);
        // ShowInfo may be running inside OnVisible here, so the procedure is popped a frame later
        // and not in the middle of opening.
        PopProcedureNextFrame();
        return;
    }
    for (int i = 0; i < MAX_SELECT; ++i) {
        SelectSkillWidget* card = groupWidgets[static_cast<std::size_t>(i)];
        if (card == nullptr) {
            continue;
        }
        card->Reset();
        // Cleared before the checks below, so a card that ends up hidden or empty has no action
        // left from an earlier offer.
        card->action = nullptr;
        const bool shown = i < static_cast<int>(offer.size());
        card->Show(shown);
        if (!shown) {
            continue;
        }
        const ISkillChoice::Unit& unit = offer[static_cast<std::size_t>(i)];
        const auto* group = SkillGroupRow(unit.groupId);
        // next counts from 0, so a group of five levels accepts 0 to 4. An empty group fails for
        // any next, which also guards the Group.back() call below.
        if (group == nullptr || unit.next < 0 || unit.next >= static_cast<int>(group->Group.size())) {
            // Never offered by a sound service: the card stays empty.
            engine::log::Error("Error :{}", unit.groupId);
            card->SetName("");
            card->SetDesc("", {});
            continue;
        }
        const int skillId = group->Group[static_cast<std::size_t>(unit.next)];
        const auto* skill = SkillRow(skillId);
        const auto* last = SkillRow(group->Group.back());
        tA.show.push_back(skillId);
        card->SetName(skill == nullptr ? std::string() : skill->Name);
        card->SetLevel(skill == nullptr ? 1 : skill->Level);
        // The group's last skill tells how many stars the card has: if its level is 3, stars 4 and
        // 5 are hidden.
        card->SetMaxLevel(last == nullptr ? SelectSkillWidget::kStars : last->Level);
        if (skill != nullptr) {
            card->SetDesc(skill->Desc, DescriptionArgs(*skill, *choice));
        }
        card->SetFetter(group->Fetters, *choice);
        card->SetIcon(group->Icon);
        card->SetMax(HasKind(group->Type, SkillGroupType::HEIGHT));
        card->SetIsPassive(HasKind(group->Type, SkillGroupType::PASSIVE));
        // Both values are needed later: the index is what ISkillChoice::Select takes, and the
        // skill id goes into the tracking record.
        card->action = [this, i, skillId] { Choose(i, skillId); };
    }
    ShowOwned();
}

void SelectSkillView::ShowOwned() {
    ShowOwnedSkills(skilWidgets1, skilWidgets2, [](SkillWidget& cell, const OwnedSkill& skill) {
        cell.SetMax(skill.height);
        cell.SetIcon(skill.icon);
    });
}

void SelectSkillView::ReSelelct() {
    ISkillChoice* choice = ISkillChoice::Get();
    if (choice == nullptr || choice->ReselectCount() <= 0) {
        return;
    }
    // Lowered before ShowInfo, which reads the count again: with one re-roll left it becomes 0 and
    // the button is hidden along with the new offer.
    choice->SetReselectCount(choice->ReselectCount() - 1);
    tA.isRefresh = true;
    ShowInfo();
}

void SelectSkillView::Choose(int index, int skillId) {
    tA.select = skillId;
    for (int i = 0; i < MAX_SELECT; ++i) {
        if (SelectSkillWidget* card = groupWidgets[static_cast<std::size_t>(i)]) {
            card->Select(i == index);
        }
    }
    if (m_btn_reselect != nullptr) {
        // A re-roll during the delay would replace the offer, and the index waiting in the
        // coroutine would then point into the new one.
        m_btn_reselect->SetInteractable(false);
    }
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine frame, whereas captures live in the lambda object, which is gone by the time
    // the wait ends.
    choosing = StartCoroutine([](SelectSkillView* self, int chosen) -> engine::Routine {
        co_await engine::WaitRealSeconds(kChoiceDelay);
        // Cleared first, so that an OnDestroy set off by the steps below does not try to stop the
        // routine that is running them.
        self->choosing = 0;
        // If the choice was removed during the wait, the pick is dropped, but the window still
        // closes.
        if (ISkillChoice* choice = ISkillChoice::Get()) {
            choice->Select(chosen);
        }
        // Finish hides the window and does not destroy it, so the cards and the re-roll button are
        // made usable again for the next opening.
        for (SelectSkillWidget* card : self->groupWidgets) {
            if (card != nullptr) {
                card->Reset();
            }
        }
        if (self->m_btn_reselect != nullptr) {
            self->m_btn_reselect->SetInteractable(true);
        }
        TAMgr::Instance().Track(TAMgr::TAType::SelectSkill, {{"show", self->tA.show},
                                                             {"select", self->tA.select},
                                                             {"level", self->tA.level},
                                                             {"time", self->tA.time},
                                                             {"isRefresh", self->tA.isRefresh},
                                                             {"monsterKills", self->tA.monsterKills}});
        self->Finish();
    }(this, index));
}

void SelectSkillView::Finish() {
    Show(false);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure);
}

void SelectSkillView::OnDestroy() {
    // The waiting coroutine holds a raw pointer to this window and must not resume once it is
    // gone. A pick still in its delay is then not applied.
    if (choosing != 0) {
        StopCoroutine(choosing);
        choosing = 0;
    }
}

} // namespace GameUI
