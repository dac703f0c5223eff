#include "ui/battle/SkillTrainView.h"

#include "battle/world/feedback/SoundSystem.h"
#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/events/EventBus.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationText.h"
#include "shell/math/MathHelper.h"
#include "ui/battle/BattleUiHelpers.h"
#include "ui/battle/SelectSkillView.h"
#include "ui/battle/SkillChoice.h"
#include "ui/core/UIBindings.h"

#include <algorithm>
#include <cmath>

namespace GameUI {

namespace {
using GameConfig::Enum::SkillGroupType;
using GameConfig::Enum::TextSheet;

constexpr const char* kEffect1 = "Effect/m_go_effet1";
constexpr const char* kEffect2 = "Effect/m_go_effet2";
constexpr const char* kCoin = "Main/bgk/m_go_coin";
constexpr const char* kSlots = "Main/bgk/m_go_root";
constexpr const char* kRewardParent = "Main/m_go_reward_parent";
constexpr const char* kRewardRoot = "Main/m_go_reward_parent/m_go_reward_root";
constexpr const char* kContinue = "Main/m_btn_continue";
constexpr const char* kRowButton = "m_btn_select";
constexpr int kStars = 5;
constexpr double kFlashRealSeconds = 2.0;
constexpr double kBandOffSeconds = 0.05;
constexpr double kPauseSeconds = 1.0;
const engine::Color kSlotOff{0.55f, 0.59f, 0.71f, 1.0f};
const engine::Color kSlotOn{1.0f, 0.93f, 0.55f, 1.0f};
const char* const kFrames[] = {"m_go_defualt", "m_go_passive", "m_go_max"};

std::string SlotPath(int slot) {
    return std::string(kSlots) + "/" + std::to_string(slot) + "/Skill3Widget";
}

int Draw(std::size_t size) {
    return MathHelper::random.NextInt(static_cast<int>(size));
}

bool Contains(const std::vector<int>& slots, int slot) {
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
}
} // namespace

void Skill3Widget::OnScriptGenerator() {
    m_animator_rect = FindChild("m_animator_rect");
}

void Skill3Widget::SetIcon(int icon) {
    SetSkillIcon(FindChildComponent<engine::UiImage>("m_animator_rect/m_img_icon"), icon);
}

void Skill3Widget::Light(bool on) {
    lit = on;
    if (m_animator_rect == nullptr) {
        return;
    }
    if (auto* frame = m_animator_rect->GetComponent<engine::UiImage>()) {
        frame->SetColor(on || triggered ? kSlotOn : kSlotOff);
    }
    SetActive(m_animator_rect->Find("Glow"), on || triggered);
    if (!triggered) {
        m_animator_rect->SetLocalScale(glm::vec3(on ? 1.08f : 1.0f));
    }
}

void Skill3Widget::Reset() {
    triggered = false;
    if (m_animator_rect != nullptr) {
        engine::TweenManager::Instance().Kill(m_animator_rect);
    }
    Light(false);
    for (const char* frame : kFrames) {
        SetActive(FindChild(std::string("m_animator_rect/m_go_di/") + frame), false);
    }
}

void Skill3Widget::Trigger() {
    triggered = true;
    const char* frame = HasKind(Type, SkillGroupType::HEIGHT)    ? "m_go_max"
                        : HasKind(Type, SkillGroupType::PASSIVE) ? "m_go_passive"
                                                                 : "m_go_defualt";
    SetActive(FindChild(std::string("m_animator_rect/m_go_di/") + frame), true);
    Light(true);
    if (m_animator_rect != nullptr) {
        engine::TweenManager::Instance().Kill(m_animator_rect);
        m_animator_rect->SetLocalScale(glm::vec3(1.0f));
        engine::tween::Scale(*m_animator_rect, 1.2f, 0.15f)
            .SetLoops(2, engine::LoopType::Yoyo)
            .SetTarget(m_animator_rect);
    }
    PlayBattleSound(SoundResource::Sound_Lucky_Trigger);
}

void Skill2Widget::DeclareBindings() {
    std::vector<UIBinding> bindings{{"m_text_desc", BindKind::Text},
                                    {"m_btn_select/m_go_max", BindKind::Object},
                                    {"m_btn_select/m_go_passive", BindKind::Object},
                                    {"m_btn_select/m_text_name", BindKind::Text},
                                    {"m_btn_select/m_img_icon", BindKind::Image},
                                    {"m_btn_select/level/m_rect_star", BindKind::Object},
                                    {"m_btn_select/level/m_rect_star1", BindKind::Object}};
    for (int k = 1; k <= kStars; ++k) {
        bindings.push_back(
            {"m_btn_select/level/m_rect_star/star_bg" + std::to_string(k) + "/star", BindKind::Image});
    }
    UIBindings::Declare({"Skill2Widget", kLayout, std::move(bindings)});
}

void Skill2Widget::SetLevel(int level) {
    for (int k = 1; k <= kStars; ++k) {
        SetActive(FindChild("m_btn_select/level/m_rect_star/star_bg" + std::to_string(k) + "/star"),
                  k <= level);
    }
}

void Skill2Widget::SetMaxLevel(int maxLevel) {
    for (int k = 1; k <= kStars; ++k) {
        SetActive(FindChild("m_btn_select/level/m_rect_star/star_bg" + std::to_string(k)), k <= maxLevel);
    }
}

void Skill2Widget::SetIcon(int icon) {
    SetSkillIcon(FindChildComponent<engine::UiImage>("m_btn_select/m_img_icon"), icon);
}

void Skill2Widget::SetMax(bool max) {
    SetActive(FindChild("m_btn_select/m_go_max"), max);
    SetActive(FindChild("m_btn_select/level/m_rect_star"), !max);
    SetActive(FindChild("m_btn_select/level/m_rect_star1"), max);
}

void Skill2Widget::SetName(const std::string& name) {
    if (auto* text = FindChildComponent<engine::Text>("m_btn_select/m_text_name")) {
        LocalizationExtensoin::SetLocalText(*text, name, TextSheet::Common);
    }
}

void Skill2Widget::SetDesc(const std::string& desc, std::vector<std::string> args) {
    if (auto* text = FindChildComponent<engine::Text>("m_text_desc")) {
        LocalizationExtensoin::SetLocalTextFormat(*text, desc, TextSheet::Common, std::move(args));
    }
}

void Skill2Widget::SetIsPassive(bool passive) {
    SetActive(FindChild("m_btn_select/m_go_passive"), passive);
}

void Skill2Widget::ShowSkill(const GameConfig::Internal::SkillGroupCfg& group,
                             const GameConfig::Internal::SkillCfg* skill, std::vector<std::string> descArgs) {
    Show(true);
    SetLevel(skill == nullptr ? 1 : skill->Level);
    SetIcon(group.Icon);
    SetMax(HasKind(group.Type, SkillGroupType::HEIGHT));
    SetName(skill == nullptr ? group.Name : skill->Name);
    SetDesc(skill == nullptr ? std::string() : skill->Desc, std::move(descArgs));
    SetIsPassive(HasKind(group.Type, SkillGroupType::PASSIVE));
}

Skill2Widget* Skill2Widget::RowAt(UIWindowBase& owner, std::vector<Skill2Widget*>& rows, std::size_t index,
                                  engine::SceneObject* parent) {
    while (rows.size() <= index) {
        Skill2Widget* row = owner.CreateWidgetByResPath<Skill2Widget>(kLayout, parent, false);
        if (row == nullptr) {
            return nullptr;
        }
        rows.push_back(row);
    }
    return rows[index];
}

const UIChildren<SkillTrainView>& SkillTrainView::BoundChildren() {
    static const UIChildren<SkillTrainView> children{
        {kEffect1, BindKind::Object},
        {kEffect2, BindKind::Object},
        {kCoin, BindKind::Object},
        {"Main/bgk/m_go_coin/m_text_coin", &SkillTrainView::m_text_coin},
        {kSlots, BindKind::Object},
        {kRewardParent, BindKind::Object},
        {kRewardRoot, BindKind::Object},
        {kContinue, &SkillTrainView::m_btn_continue},
        {"Main/m_btn_quick", &SkillTrainView::m_btn_quick},
        {std::string(kContinue) + "/Label", BindKind::Text},
    };
    return children;
}

void SkillTrainView::DeclareBindings() {
    std::vector<UIBinding> bindings = UIBindings::Paths<SkillTrainView>();
    for (int slot = 0; slot < MAX_SIZE; ++slot) {
        const std::string path = SlotPath(slot);
        bindings.push_back({path + "/m_animator_rect", BindKind::Image});
        bindings.push_back({path + "/m_animator_rect/m_img_icon", BindKind::Image});
        for (const char* frame : kFrames) {
            bindings.push_back({path + "/m_animator_rect/m_go_di/" + frame, BindKind::Object});
        }
    }
    UIBindings::DeclareWindow<SkillTrainView>(std::move(bindings));
    Skill2Widget::DeclareBindings();
}

void SkillTrainView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void SkillTrainView::OnCreate() {
    for (int slot = 0; slot < MAX_SIZE; ++slot) {
        if (engine::SceneObject* root = FindChild(SlotPath(slot))) {
            skill3Widgets[static_cast<std::size_t>(slot)] = CreateWidget<Skill3Widget>(root);
        }
    }
    if (m_btn_continue != nullptr) {
        m_btn_continue->OnClick().AddListener([this] { OnContinue(); }, Token());
    }
    if (m_btn_quick != nullptr) {
        m_btn_quick->OnClick().AddListener([this] { Quick(); }, Token());
    }
}

void SkillTrainView::OnDestroy() {
    routines.StopAll();
}

float SkillTrainView::Speed(float a) {
    const float b = 1.0f - a;
    return 10.0f * b * b + 160.0f * a * b + a * a;
}

void SkillTrainView::Display(Units select, int rewardCount, int coinReward, const Units& pool) {
    routines.StopAll();
    SetActive(FindChild(kCoin), coinReward > 0);
    SetActive(FindChild(kEffect1), coinReward <= 0);
    SetActive(FindChild(kEffect2), coinReward > 0);
    coin = std::max(coinReward, 0);
    SetCoinText(0);
    startDisplay = false;
    isPlayWheelSound = false;
    resultsShown = false;
    lights.clear();
    bandHead = -1;
    bandSize = 0;
    SetActive(m_btn_continue == nullptr ? nullptr : m_btn_continue->Owner(), true);
    SetContinueLabel("开始");
    SetActive(FindChild(kRewardParent), false);
    SetActive(m_btn_quick == nullptr ? nullptr : m_btn_quick->Owner(), false);

    // Outside what the boxes send: more units than slots, or too few and nothing to fill with.
    if (select.size() > MAX_SIZE) {
        engine::log::Error("the wheel holds {} slots, not {}; the rest are dropped", MAX_SIZE, select.size());
        select.resize(MAX_SIZE);
    }
    const Units& filler = pool.empty() ? select : pool;
    if (filler.empty()) {
        engine::log::Error("the wheel has nothing to show; it closes");
        Show(false);
        PopProcedureNextFrame();
        return;
    }
    rewardCount = std::clamp(rewardCount, 0, static_cast<int>(select.size()));
    reward.clear();
    for (int i = 0; i < rewardCount; ++i) {
        reward.push_back(
            {select[static_cast<std::size_t>(i)]->GroupID, select[static_cast<std::size_t>(i)]->Next});
    }
    while (select.size() < MAX_SIZE) {
        select.push_back(filler[static_cast<std::size_t>(Draw(filler.size()))]);
    }
    result.clear();
    if (rewardCount > kBandAbove) {
        const int start = Draw(select.size());
        for (int i = 0; i < MAX_SIZE; ++i) {
            const int slot = (start + i) % MAX_SIZE;
            Fill(slot, *select[static_cast<std::size_t>(i)]);
            if (i < rewardCount) {
                result.push_back(slot);
            }
        }
        routines.Start(Band(start, rewardCount));
        return;
    }
    while (static_cast<int>(result.size()) < rewardCount) {
        const int slot = Draw(select.size());
        if (!Contains(result, slot)) {
            result.push_back(slot);
        }
    }
    for (int i = 0; i < rewardCount; ++i) {
        Fill(result[static_cast<std::size_t>(i)], *select[static_cast<std::size_t>(i)]);
    }
    std::size_t next = static_cast<std::size_t>(rewardCount);
    for (int slot = 0; slot < MAX_SIZE; ++slot) {
        if (!Contains(result, slot)) {
            Fill(slot, *select[next++]);
        }
    }
    routines.Start(Spin(result));
}

void SkillTrainView::Fill(int slot, const Unit& unit) {
    Skill3Widget* widget = skill3Widgets[static_cast<std::size_t>(slot)];
    if (widget == nullptr) {
        return;
    }
    const auto* row = unit.Config();
    widget->SetIcon(row == nullptr ? 0 : row->Icon);
    widget->Reset();
    widget->Type = row == nullptr ? SkillGroupType{} : row->Type;
}

void SkillTrainView::OnContinue() {
    if (!startDisplay) {
        Begin();
    } else if (resultsShown) {
        Show(false);
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure);
    }
}

void SkillTrainView::Begin() {
    startDisplay = true;
    SetActive(m_btn_continue == nullptr ? nullptr : m_btn_continue->Owner(), false);
    routines.Start(ShowQuickLater());
    routines.Start(CountCoin());
}

void SkillTrainView::Quick() {
    engine::Audio::Instance().StopSounds();
    routines.StopAll();
    SetActive(m_btn_quick == nullptr ? nullptr : m_btn_quick->Owner(), false);
    SetCoinText(coin);
    bandSize = 0;
    for (Skill3Widget* widget : skill3Widgets) {
        if (widget != nullptr) {
            widget->Reset();
        }
    }
    for (int slot = 0; slot < MAX_SIZE; ++slot) {
        if (Contains(result, slot) && skill3Widgets[static_cast<std::size_t>(slot)] != nullptr) {
            skill3Widgets[static_cast<std::size_t>(slot)]->Trigger();
        }
    }
    routines.Start(ResultsLater());
}

void SkillTrainView::ShowResults() {
    if (resultsShown) {
        return;
    }
    resultsShown = true;
    PlayBattleSound(SoundResource::Sound_Lucky_Show);
    SetActive(m_btn_continue == nullptr ? nullptr : m_btn_continue->Owner(), true);
    SetContinueLabel("继续");
    SetActive(m_btn_quick == nullptr ? nullptr : m_btn_quick->Owner(), false);
    SetActive(FindChild(kRewardParent), true);
    for (Skill2Widget* row : skill2Widgets) {
        row->Show(false);
    }
    ISkillChoice* choice = ISkillChoice::Get();
    for (std::size_t i = 0; i < reward.size(); ++i) {
        const Won& won = reward[i];
        Skill2Widget* row = Skill2Widget::RowAt(*this, skill2Widgets, i, FindChild(kRewardRoot));
        const auto* group = SkillGroupRow(won.groupId);
        if (row == nullptr || group == nullptr || group->Group.empty()) {
            engine::log::Error("Error :{}", won.groupId);
            continue;
        }
        // The same group won again climbs one level further, up to its last.
        const auto earlier = std::count_if(reward.begin(), reward.begin() + static_cast<std::ptrdiff_t>(i),
                                           [&](const Won& each) { return each.groupId == won.groupId; });
        const int last = static_cast<int>(group->Group.size()) - 1;
        const int index = std::clamp(won.next + static_cast<int>(earlier), 0, last);
        const auto* skill = SkillRow(group->Group[static_cast<std::size_t>(index)]);
        const auto* top = SkillRow(group->Group.back());
        row->ShowSkill(*group, skill,
                       skill == nullptr || choice == nullptr
                           ? std::vector<std::string>{}
                           : SelectSkillView::DescriptionArgs(*skill, *choice));
        row->SetMaxLevel(top == nullptr ? kStars : top->Level);
    }
    if (choice == nullptr) {
        engine::log::Error("no battle to hand the wheel's rewards to");
        return;
    }
    for (const Won& won : reward) {
        choice->Grant(won.groupId);
    }
    choice->RewardCoin(coin);
}

void SkillTrainView::Tick() {
    if (isPlayWheelSound) {
        return;
    }
    PlayBattleSound(SoundResource::Sound_Lucky_Wheel);
    isPlayWheelSound = true;
    routines.Start(TickReset());
}

void SkillTrainView::SetCoinText(int value) {
    if (m_text_coin != nullptr) {
        m_text_coin->SetText(std::to_string(value));
    }
}

void SkillTrainView::SetContinueLabel(const char* label) {
    if (auto* text = FindChildComponent<engine::Text>(std::string(kContinue) + "/Label")) {
        LocalizationExtensoin::SetLocalText(*text, label, TextSheet::UI);
    }
}

bool SkillTrainView::InBand(int slot) const {
    return bandHead >= 0 && (slot - bandHead + MAX_SIZE) % MAX_SIZE < bandSize;
}

void SkillTrainView::LightOffLater(int slot, double seconds) {
    routines.Start(LightOff(slot, seconds));
}

engine::Routine SkillTrainView::LightOff(int slot, double seconds) {
    co_await engine::WaitRealSeconds(seconds);
    Skill3Widget* widget = skill3Widgets[static_cast<std::size_t>(slot)];
    if (widget != nullptr && !widget->Triggered() && !Contains(lights, slot) && !InBand(slot)) {
        widget->Light(false);
    }
}

engine::Routine SkillTrainView::Spin(std::vector<int> slots) {
    while (!startDisplay) {
        co_await engine::WaitFixedStep();
    }
    float p = 0.0f;
    for (const int stop : slots) {
        const float d = static_cast<float>(stop + kTurns);
        int current = -1;
        while (p < d) {
            co_await engine::WaitFixedStep();
            const float v = Speed(p / d);
            p += v * static_cast<float>(engine::Time::kFixedStep);
            const int c = static_cast<int>(p) % MAX_SIZE;
            if (c == current) {
                continue;
            }
            current = c;
            Tick();
            if (!Contains(lights, c) && skill3Widgets[static_cast<std::size_t>(c)] != nullptr) {
                skill3Widgets[static_cast<std::size_t>(c)]->Light(true);
                if (p < d) {
                    // The faster the wheel, the shorter the flash.
                    LightOffLater(c, kFlashRealSeconds / v);
                }
            }
        }
        p = std::fmod(p, static_cast<float>(MAX_SIZE));
        if (Skill3Widget* widget = skill3Widgets[static_cast<std::size_t>(stop)]) {
            widget->Trigger();
        }
        lights.push_back(stop);
        co_await engine::WaitRealSeconds(kPauseSeconds);
    }
    co_await engine::WaitRealSeconds(kPauseSeconds);
    ShowResults();
}

engine::Routine SkillTrainView::Band(int start, int count) {
    while (!startDisplay) {
        co_await engine::WaitFixedStep();
    }
    float p = 0.0f;
    const float d = static_cast<float>(start + kTurns);
    bandSize = count;
    while (p < d) {
        co_await engine::WaitFixedStep();
        p += Speed(p / d) * static_cast<float>(engine::Time::kFixedStep);
        const int c = static_cast<int>(p) % MAX_SIZE;
        if (c == bandHead) {
            continue;
        }
        // Every slot the band held before goes dark, also those the head jumped past in one step;
        // a slot the band still covers when its time comes stays lit.
        for (int k = 0; bandHead >= 0 && k < count; ++k) {
            LightOffLater((bandHead + k) % MAX_SIZE, kBandOffSeconds);
        }
        bandHead = c;
        Tick();
        for (int k = 0; k < count; ++k) {
            if (Skill3Widget* widget = skill3Widgets[static_cast<std::size_t>((c + k) % MAX_SIZE)]) {
                widget->Light(true);
            }
        }
    }
    for (int k = 0; k < count; ++k) {
        if (Skill3Widget* widget = skill3Widgets[static_cast<std::size_t>((start + k) % MAX_SIZE)]) {
            widget->Trigger();
        }
    }
    co_await engine::WaitRealSeconds(kPauseSeconds);
    ShowResults();
}

engine::Routine SkillTrainView::CountCoin() {
    double t = 0.0;
    while (true) {
        co_await engine::WaitFixedStep();
        if (t > kCoinSeconds) {
            SetCoinText(coin);
            co_return;
        }
        t += engine::Time::kFixedStep;
        SetCoinText(static_cast<int>(t / kCoinSeconds * coin));
    }
}

engine::Routine SkillTrainView::ShowQuickLater() {
    co_await engine::WaitSeconds(kQuickAfter);
    if (!resultsShown) {
        SetActive(m_btn_quick == nullptr ? nullptr : m_btn_quick->Owner(), true);
    }
}

engine::Routine SkillTrainView::ResultsLater() {
    co_await engine::WaitRealSeconds(kPauseSeconds);
    ShowResults();
}

engine::Routine SkillTrainView::TickReset() {
    co_await engine::WaitSeconds(kTickGap);
    isPlayWheelSound = false;
}

} // namespace GameUI
