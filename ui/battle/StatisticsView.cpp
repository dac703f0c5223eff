/*
 * Gathers the hero's damage per skill from the battle world, sums it per owned skill group and
 * shows each group's share of the total on a pooled row. OnCreate makes the rows once and hides
 * them; OnVisible recalculates everything and refills them. Each row stores its last share and
 * RowsInOrder sorts by that, so shares must be set before the order is asked for. The widgets
 * array keeps its creation order; only the scene siblings are moved.
 */
#include "ui/battle/StatisticsView.h"

#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/StatisticsService.h"
#include "engine/assets/Assets.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "shell/LocalizationText.h"
#include "ui/core/UIBindings.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace GameUI {

const UIChildren<HurtWidget>& HurtWidget::BoundChildren() {
    static const UIChildren<HurtWidget> children{
        {"m_go_root", &HurtWidget::m_go_root},
        {"m_go_root/m_go_max", &HurtWidget::m_go_max},
        {"m_go_root/m_img_icon", &HurtWidget::m_img_icon},
        {"m_go_root/jd/m_img_progress", &HurtWidget::m_img_progress},
        {"m_go_root/m_text_name", &HurtWidget::m_text_name},
        {"m_go_root/m_text_value", &HurtWidget::m_text_value},
    };
    return children;
}

void HurtWidget::DeclareBindings() {
    UIBindings::Declare({"HurtWidget", kLayout, UIBindings::Paths<HurtWidget>()});
}

void HurtWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void HurtWidget::SetDisplay(bool display) {
    if (m_go_root != nullptr) {
        m_go_root->SetActive(display);
    }
}

void HurtWidget::SetIcon(int icon) {
    if (engine::UiImage* image = m_img_icon) {
        image->SetSprite(
            engine::Assets::Instance().LoadSprite("SpriteAtlas/Icons/Skill", std::to_string(icon)));
    }
}

void HurtWidget::SetName(const std::string& name) {
    if (engine::Text* text = m_text_name) {
        LocalizationExtensoin::SetLocalText(*text, name, GameConfig::Enum::TextSheet::Common);
    }
}

void HurtWidget::SetMax(bool max) {
    if (engine::SceneObject* mark = m_go_max) {
        mark->SetActive(max);
    }
}

// Takes a fraction, not a percentage: 0.256 gives "25.60%".
std::string HurtWidget::Percent(float share) {
    return fmt::format("{:.2f}%", static_cast<double>(share) * 100.0);
}

void HurtWidget::SetProgress(float share) {
    // Stored even when the text or image is missing, because RowsInOrder sorts by this value and
    // not by what is drawn.
    mProgress = share;
    if (engine::Text* text = m_text_value) {
        text->SetText(Percent(share));
    }
    if (engine::UiImage* fill = m_img_progress) {
        fill->SetFillAmount(share);
    }
}

const UIChildren<StatisticsView>& StatisticsView::BoundChildren() {
    static const UIChildren<StatisticsView> children{
        {"m_go_root", &StatisticsView::m_go_root},
        {"m_btn_close", &StatisticsView::m_btn_close},
    };
    return children;
}

void StatisticsView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void StatisticsView::DeclareBindings() {
    UIBindings::DeclareWindow<StatisticsView>();
    // The rows come from a layout of their own, so it is declared along with the window's.
    HurtWidget::DeclareBindings();
}

std::vector<StatisticsView::Share>
StatisticsView::GroupShares(const std::vector<std::pair<int, double>>& skillDamage,
                            const std::vector<OwnedSkill>& owned) {
    std::vector<Share> shares;
    // Going through the damage in the outer loop gives the first-credited order. There is no break
    // after a match, so a skill held by two groups is added to both. With skill 1 at 30 and skill
    // 2 at 10, group A holding 1 and group B holding both, the result is A 30, B 40. An id that no
    // owned group holds adds nothing.
    for (const auto& [id, damage] : skillDamage) {
        for (const OwnedSkill& group : owned) {
            if (std::find(group.skills.begin(), group.skills.end(), id) == group.skills.end()) {
                continue;
            }
            auto it = std::find_if(shares.begin(), shares.end(),
                                   [&](const Share& share) { return share.group.groupId == group.groupId; });
            if (it == shares.end()) {
                shares.push_back({group, 0.0});
                // Adding to the vector may move its storage, so the iterator is taken again before
                // it is used.
                it = shares.end() - 1;
            }
            it->damage += damage;
        }
    }
    return shares;
}

std::vector<std::pair<int, double>> StatisticsView::HeroSkillDamage() {
    std::vector<std::pair<int, double>> totals;
    // Merges by id, as several live skills, or a live and a cached one, can share an id; a new id
    // goes to the end, which keeps first-seen order.
    const auto add = [&totals](int id, double damage) {
        auto it =
            std::find_if(totals.begin(), totals.end(), [id](const auto& entry) { return entry.first == id; });
        if (it == totals.end()) {
            totals.emplace_back(id, damage);
        } else {
            it->second += damage;
        }
    };
    GameMgr& game = GameMgr::Instance();
    GameService* service = game.Service();
    if (service == nullptr) {
        return totals;
    }
    using GameComponents::Element::CasterComponent;
    using GameComponents::Skill::SKillComponent;
    auto& pools = game.Pool();
    for (int entity : game.World().GetFilter<SKillComponent>().Entities()) {
        const SKillComponent& skill = pools.SkillPool->Get(entity);
        // Skills without damage are left out here and below, so a run without hits gives an empty
        // list, which OnVisible relies on for its fallback. Has comes before Get because the
        // caster entity may no longer carry the component.
        if (skill.damage > 0.0 && pools.CasterPool->Has(skill.casterEntity) &&
            pools.CasterPool->Get(skill.casterEntity).camp == GameComponents::Element::CharacterCamp::HERO) {
            add(skill.id, skill.damage);
        }
    }
    if (const StatisticsService* statistics = service->GetStatisticsService()) {
        for (const auto& [id, damage] : statistics->DamageCached()) {
            if (damage > 0.0) {
                add(id, damage);
            }
        }
    }
    return totals;
}

void StatisticsView::OnCreate() {
    if (m_btn_close != nullptr) {
        m_btn_close->OnClick().AddListener([this] { Close(); }, Token());
    }
    // A reference to the pointer, so the new row lands in the array. A row that could not be made
    // stays null, and the later loops skip it.
    for (HurtWidget*& row : widgets) {
        row = CreateWidgetByResPath<HurtWidget>(HurtWidget::kLayout, m_go_root);
        if (row != nullptr) {
            row->SetDisplay(false);
        }
    }
}

void StatisticsView::OnVisible() {
    const std::vector<OwnedSkill> owned = IBattleSkills::Current();
    std::vector<Share> shares = GroupShares(HeroSkillDamage(), owned);
    // Before the first hit the owned skills are listed at nothing rather than an empty window.
    if (shares.empty()) {
        for (const OwnedSkill& group : owned) {
            shares.push_back({group, 0.0});
        }
    }
    // The sum of the group shares, not of the raw skill damage: a skill counted for two groups is
    // in it twice, which keeps the shares adding up to one. Groups at 30 and 40 give 70, shown as
    // 42.86% and 57.14%.
    double total = 0.0;
    for (const Share& share : shares) {
        total += share.damage;
    }
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        HurtWidget* row = widgets[i];
        if (row == nullptr) {
            continue;
        }
        const bool shown = i < shares.size();
        row->SetDisplay(shown);
        // The check on total avoids dividing zero by zero when only undamaged groups are listed.
        // Unused rows are set to zero as well, so a share left from an earlier opening cannot lift
        // a hidden row in the sort.
        row->SetProgress(shown && total > 0.0 ? static_cast<float>(shares[i].damage / total) : 0.0f);
        if (shown) {
            row->SetIcon(shares[i].group.icon);
            row->SetName(shares[i].group.name);
            row->SetMax(shares[i].group.height);
        }
    }
    // Largest share on top; equal shares keep the order in which their groups were first credited.
    std::vector<HurtWidget*> order = RowsInOrder();
    // Goes from smallest to largest, since each call puts its row in front of those already moved.
    // For the order A, B, C the siblings become C, then B C, then A B C.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        (*it)->gameObject()->SetAsFirstSibling();
    }
}

std::vector<HurtWidget*> StatisticsView::RowsInOrder() const {
    std::vector<HurtWidget*> order;
    for (HurtWidget* row : widgets) {
        if (row != nullptr) {
            order.push_back(row);
        }
    }
    // Compares whole thousandths, so 0.4286 and 0.4281 both count as 428 and tie; the stable sort
    // then leaves them in array order.
    std::stable_sort(order.begin(), order.end(), [](const HurtWidget* a, const HurtWidget* b) {
        return static_cast<int>(a->Progress() * 1000.0f) > static_cast<int>(b->Progress() * 1000.0f);
    });
    return order;
}

} // namespace GameUI
