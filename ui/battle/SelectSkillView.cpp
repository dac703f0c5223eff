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

constexpr const char* kGroupRoot = "m_go_group_root";
constexpr const char* kRow1 = "skill_root1/m_go_skill1";
constexpr const char* kRow2 = "skill_root2/m_go_skill2";
constexpr int kStars = 5;
const engine::Color kStarOn{1.0f, 0.82f, 0.3f, 1.0f};
const engine::Color kStarOff{0.25f, 0.28f, 0.36f, 1.0f};

ISkillChoice* installed = nullptr;

std::string CardPath(int i) {
    return std::string(kGroupRoot) + "/SelectSkillWidget" + std::to_string(i);
}
} // namespace

void ISkillChoice::Set(ISkillChoice* choice) {
    installed = choice;
}

ISkillChoice* ISkillChoice::Get() {
    return installed;
}

void SelectSkillWidget::OnScriptGenerator() {
    m_btn_select = FindChildComponent<engine::Button>("m_btn_select");
    m_text_name = FindChildComponent<engine::Text>("m_btn_select/m_text_name");
    m_text_desc = FindChildComponent<engine::Text>("m_btn_select/m_text_desc");
    m_go_new = FindChild("m_go_new");
    if (m_btn_select != nullptr) {
        m_btn_select->OnClick().AddListener(
            [this] {
                if (action) {
                    action();
                }
            },
            Token());
    }
}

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

void SelectSkillWidget::SetLevel(int level) {
    chosenStar = nullptr;
    for (int k = 1; k <= kStars; ++k) {
        engine::SceneObject* star =
            FindChild("m_btn_select/level/m_rect_star/animator_star" + std::to_string(k));
        if (star == nullptr) {
            continue;
        }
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
    SetActive(m_go_new, level == 1);
}

void SelectSkillWidget::SetMaxLevel(int maxLevel) {
    for (int k = 1; k <= kStars; ++k) {
        SetActive(FindChild("m_btn_select/level/m_rect_star/animator_star" + std::to_string(k)),
                  k <= maxLevel);
    }
}

void SelectSkillWidget::SetDesc(const std::string& desc, std::vector<std::string> args) {
    if (m_text_desc != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_desc, desc, TextSheet::Common, std::move(args));
    }
}

void SelectSkillWidget::SetFetter(const std::vector<int>& groups, const ISkillChoice& choice) {
    int c = 0;
    for (int id : groups) {
        if (!choice.HasPoolSkill(id)) {
            continue;
        }
        if (c < 2) {
            const std::string path =
                std::string("m_btn_select/m_go_fetter/") + (c == 0 ? "m_img_fetter_a" : "m_img_fetter_b");
            if (const auto* group = SkillGroupRow(id)) {
                SetSkillIcon(FindChildComponent<engine::UiImage>(path), group->Icon);
            }
            SetActive(FindChild(path + "/arrow"), choice.HasStoreSkill(id));
        }
        ++c;
    }
    SetActive(FindChild("m_btn_select/m_go_fetter"), c > 0);
    SetActive(FindChild("m_btn_select/m_go_fetter/m_img_fetter_a"), c > 0);
    SetActive(FindChild("m_btn_select/m_go_fetter/m_img_fetter_b"), c > 1);
}

void SelectSkillWidget::SetIcon(int icon) {
    auto* image = FindChildComponent<engine::UiImage>("m_btn_select/m_img_icon");
    SetSkillIcon(image, icon);
    if (image != nullptr) {
        image->SetNativeSize();
    }
}

void SelectSkillWidget::SetMax(bool max) {
    SetActive(FindChild("m_btn_select/m_go_max"), max);
    SetActive(FindChild("m_btn_select/level/m_rect_star"), !max);
    SetActive(FindChild("m_btn_select/level/m_rect_star1"), max);
    if (max) {
        chosenStar = FindChild("m_btn_select/level/m_rect_star1/animator_star1");
    }
}

void SelectSkillWidget::SetIsPassive(bool passive) {
    SetActive(FindChild("m_btn_select/m_go_passive"), passive);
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
        engine::TweenManager::Instance().Kill(chosenStar);
        if (auto* image = chosenStar->GetComponent<engine::UiImage>()) {
            image->SetColor(kStarOn);
        }
        engine::tween::Scale(*chosenStar, 1.5f, 0.15f)
            .SetLoops(2, engine::LoopType::Yoyo)
            .SetTarget(chosenStar);
    }
}

void SkillWidget::SetDisplay(bool display) {
    SetActive(FindChild("m_go_root"), display);
}

void SkillWidget::SetMax(bool max) {
    SetActive(FindChild("m_go_root/m_go_max"), max);
}

void SkillWidget::SetIcon(int icon) {
    SetSkillIcon(FindChildComponent<engine::UiImage>("m_go_root/m_img_icon"), icon);
}

const UIChildren<SelectSkillView>& SelectSkillView::BoundChildren() {
    static const UIChildren<SelectSkillView> children{
        {kGroupRoot, BindKind::Object},
        {"skill_root1/m_go_skill1", BindKind::Object},
        {"skill_root2/m_go_skill2", BindKind::Object},
        {"m_btn_reselect", &SelectSkillView::m_btn_reselect},
    };
    return children;
}

void SelectSkillView::DeclareBindings() {
    std::vector<UIBinding> bindings = UIBindings::Paths<SelectSkillView>();
    for (int i = 0; i < MAX_SELECT; ++i) {
        const std::string card = CardPath(i);
        for (const char* child :
             {"/m_btn_select/m_go_max", "/m_btn_select/m_go_passive", "/m_go_new",
              "/m_btn_select/m_go_fetter", "/m_btn_select/m_go_fetter/m_img_fetter_a/arrow",
              "/m_btn_select/m_go_fetter/m_img_fetter_b/arrow",
              "/m_btn_select/level/m_rect_star1/animator_star1"}) {
            bindings.push_back({card + child, BindKind::Object});
        }
        bindings.push_back({card + "/m_btn_select", BindKind::Button});
        bindings.push_back({card + "/m_btn_select/m_text_name", BindKind::Text});
        bindings.push_back({card + "/m_btn_select/m_text_desc", BindKind::Text});
        bindings.push_back({card + "/m_btn_select/m_img_icon", BindKind::Image});
        for (int k = 1; k <= kStars; ++k) {
            bindings.push_back({card + "/m_btn_select/level/m_rect_star/animator_star" + std::to_string(k),
                                BindKind::Image});
        }
    }
    for (const char* row : {kRow1, kRow2}) {
        for (int i = 0; i < MAX_SKILL; ++i) {
            const std::string cell = std::string(row) + "/SkillWidget" + std::to_string(i);
            bindings.push_back({cell + "/m_go_root/m_img_icon", BindKind::Image});
            bindings.push_back({cell + "/m_go_root/m_go_max", BindKind::Object});
            bindings.push_back({cell + "/m_go_root/m_text_name", BindKind::Text});
        }
    }
    UIBindings::DeclareWindow<SelectSkillView>(std::move(bindings));
}

void SelectSkillView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void SelectSkillView::OnCreate() {
    for (int i = 0; i < MAX_SELECT; ++i) {
        if (engine::SceneObject* card = FindChild(CardPath(i))) {
            groupWidgets[static_cast<std::size_t>(i)] = CreateWidget<SelectSkillWidget>(card);
        }
    }
    for (int i = 0; i < MAX_SKILL; ++i) {
        const std::string name = "/SkillWidget" + std::to_string(i);
        if (engine::SceneObject* cell = FindChild(kRow1 + name)) {
            skilWidgets1[static_cast<std::size_t>(i)] = CreateWidget<SkillWidget>(cell);
        }
        if (engine::SceneObject* cell = FindChild(kRow2 + name)) {
            skilWidgets2[static_cast<std::size_t>(i)] = CreateWidget<SkillWidget>(cell);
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
        m_btn_reselect->Owner()->SetActive(choice != nullptr && choice->ReselectCount() > 0);
    }
    offer = choice == nullptr ? std::vector<ISkillChoice::Unit>{} : choice->Selector(MAX_SELECT);
    if (offer.empty()) {
        // Nothing left to offer: the level-up costs nothing.
        Show(false);
        PopProcedureNextFrame();
        return;
    }
    for (int i = 0; i < MAX_SELECT; ++i) {
        SelectSkillWidget* card = groupWidgets[static_cast<std::size_t>(i)];
        if (card == nullptr) {
            continue;
        }
        card->Reset();
        card->action = nullptr;
        const bool shown = i < static_cast<int>(offer.size());
        card->Show(shown);
        if (!shown) {
            continue;
        }
        const ISkillChoice::Unit& unit = offer[static_cast<std::size_t>(i)];
        const auto* group = SkillGroupRow(unit.groupId);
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
        card->SetMaxLevel(last == nullptr ? kStars : last->Level);
        if (skill != nullptr) {
            card->SetDesc(skill->Desc, DescriptionArgs(*skill, *choice));
        }
        card->SetFetter(group->Fetters, *choice);
        card->SetIcon(group->Icon);
        card->SetMax(HasKind(group->Type, SkillGroupType::HEIGHT));
        card->SetIsPassive(HasKind(group->Type, SkillGroupType::PASSIVE));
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
        m_btn_reselect->SetInteractable(false);
    }
    choosing = StartCoroutine([](SelectSkillView* self, int chosen) -> engine::Routine {
        co_await engine::WaitRealSeconds(kChoiceDelay);
        self->choosing = 0;
        if (ISkillChoice* choice = ISkillChoice::Get()) {
            choice->Select(chosen);
        }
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
    if (choosing != 0) {
        StopCoroutine(choosing);
        choosing = 0;
    }
}

} // namespace GameUI
