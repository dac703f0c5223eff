/*
 * Runs a reward wheel whose outcome is settled before it moves: Display picks the winning slots,
 * and the animation merely travels to them. Up to kBandAbove rewards are reached one after another
 * by Spin, while more are shown as one run of neighbouring slots moved by Band. Both routines idle
 * until the first continue click sets startDisplay. Quick stops them and jumps to the end state.
 * Each way ends in ShowResults, which lists the rewards and hands them to ISkillChoice once per
 * Display, guarded by resultsShown; the next continue click closes the window.
 */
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

// Divided by the wheel's speed in slots per second, so a flash lasts as long as the wheel needs
// for two slots: at speed 40 that is 2 / 40 = 0.05 s.
constexpr double kFlashRealSeconds = 2.0;
constexpr double kBandOffSeconds = 0.05;
constexpr double kPauseSeconds = 1.0;
const engine::Color kSlotOff{0.55f, 0.59f, 0.71f, 1.0f};
const engine::Color kSlotOn{1.0f, 0.93f, 0.55f, 1.0f};
const UIIndexed kSlot{"Main/bgk/m_go_root/{}/Skill3Widget"};

// The result is used as an index into a list of that size, so the list must not be empty; Display
// closes the window before drawing if it has nothing to draw from.
int Draw(std::size_t size) {
    return MathHelper::random.NextInt(static_cast<int>(size));
}

bool Contains(const std::vector<int>& slots, int slot) {
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
}
} // namespace

const UIChildren<Skill3Widget>& Skill3Widget::BoundChildren() {
    static const UIChildren<Skill3Widget> children{
        {"m_animator_rect", &Skill3Widget::m_animator_rect, BindKind::Image},
        {"m_animator_rect/Glow", &Skill3Widget::m_go_glow},
        {"m_animator_rect/m_img_icon", &Skill3Widget::m_img_icon},
        {"m_animator_rect/m_go_di/m_go_defualt", &Skill3Widget::m_go_defualt},
        {"m_animator_rect/m_go_di/m_go_passive", &Skill3Widget::m_go_passive},
        {"m_animator_rect/m_go_di/m_go_max", &Skill3Widget::m_go_max},
    };
    return children;
}

void Skill3Widget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void Skill3Widget::SetIcon(int icon) {
    SetSkillIcon(m_img_icon, icon);
}

// A triggered slot stays lit whatever is asked, so a light-off that comes late cannot darken a
// winner. Its scale is left alone too, because the tween started by Trigger drives it.
void Skill3Widget::Light(bool on) {
    lit = on;
    if (m_animator_rect == nullptr) {
        return;
    }
    if (auto* frame = m_animator_rect->GetComponent<engine::UiImage>()) {
        frame->SetColor(on || triggered ? kSlotOn : kSlotOff);
    }
    SetActive(m_go_glow, on || triggered);
    if (!triggered) {
        m_animator_rect->SetLocalScale(glm::vec3(on ? 1.08f : 1.0f));
    }
}

void Skill3Widget::Reset() {
    // Must come before Light(false), which would otherwise keep the frame and the glow on.
    triggered = false;
    if (m_animator_rect != nullptr) {
        engine::TweenManager::Instance().Kill(m_animator_rect);
    }
    Light(false);
    for (engine::SceneObject* frame : {m_go_defualt, m_go_passive, m_go_max}) {
        SetActive(frame, false);
    }
}

void Skill3Widget::Trigger() {
    triggered = true;
    // HEIGHT is tested first, so a group with both kinds gets m_go_max. Type must already hold the
    // slot's group, which Fill sees to.
    engine::SceneObject* frame = HasKind(Type, SkillGroupType::HEIGHT)    ? m_go_max
                                 : HasKind(Type, SkillGroupType::PASSIVE) ? m_go_passive
                                                                          : m_go_defualt;
    SetActive(frame, true);
    Light(true);
    if (m_animator_rect != nullptr) {
        engine::TweenManager::Instance().Kill(m_animator_rect);
        // The passing wheel may have left the slot at 1.08 through Light, and the pop should start
        // from and return to normal size.
        m_animator_rect->SetLocalScale(glm::vec3(1.0f));
        engine::tween::Scale(*m_animator_rect, 1.2f, 0.15f)
            .SetLoops(2, engine::LoopType::Yoyo)
            .SetTarget(m_animator_rect);
    }
    PlayBattleSound(SoundResource::Sound_Lucky_Trigger);
}

const UIChildren<Skill2Widget>& Skill2Widget::BoundChildren() {
    static const UIChildren<Skill2Widget> children{
        {"m_text_desc", &Skill2Widget::m_text_desc},
        {"m_btn_select/m_go_max", &Skill2Widget::m_go_max},
        {"m_btn_select/m_go_passive", &Skill2Widget::m_go_passive},
        {"m_btn_select/m_text_name", &Skill2Widget::m_text_name},
        {"m_btn_select/m_img_icon", &Skill2Widget::m_img_icon},
        {"m_btn_select/level/m_rect_star", &Skill2Widget::m_rect_star},
        {"m_btn_select/level/m_rect_star1", &Skill2Widget::m_rect_star1},
        {UIIndexed{"m_btn_select/level/m_rect_star/star_bg{}", 1}, &Skill2Widget::starBgs},
        {UIIndexed{"m_btn_select/level/m_rect_star/star_bg{}/star", 1}, &Skill2Widget::stars,
         BindKind::Image},
    };
    return children;
}

void Skill2Widget::DeclareBindings() {
    UIBindings::Declare({"Skill2Widget", kLayout, UIBindings::Paths<Skill2Widget>()});
}

void Skill2Widget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

// k counts from 0, so level 2 shows stars[0] and stars[1]. Each star is a child of its background,
// so one whose background SetMaxLevel hides is not seen either.
void Skill2Widget::SetLevel(int level) {
    for (std::size_t k = 0; k < stars.size(); ++k) {
        SetActive(stars[k], static_cast<int>(k) < level);
    }
}

void Skill2Widget::SetMaxLevel(int maxLevel) {
    for (std::size_t k = 0; k < starBgs.size(); ++k) {
        SetActive(starBgs[k], static_cast<int>(k) < maxLevel);
    }
}

void Skill2Widget::SetIcon(int icon) {
    SetSkillIcon(m_img_icon, icon);
}

void Skill2Widget::SetMax(bool max) {
    SetActive(m_go_max, max);
    SetActive(m_rect_star, !max);
    SetActive(m_rect_star1, max);
}

void Skill2Widget::SetName(const std::string& name) {
    if (engine::Text* text = m_text_name) {
        LocalizationExtensoin::SetLocalText(*text, name, TextSheet::Common);
    }
}

void Skill2Widget::SetDesc(const std::string& desc, std::vector<std::string> args) {
    if (engine::Text* text = m_text_desc) {
        LocalizationExtensoin::SetLocalTextFormat(*text, desc, TextSheet::Common, std::move(args));
    }
}

void Skill2Widget::SetIsPassive(bool passive) {
    SetActive(m_go_passive, passive);
}

// Without a skill row the group stands in: level 1, the group's own name and an empty description.
// The number of star backgrounds is not set here; a caller that needs it calls SetMaxLevel as
// well.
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

// Creates rows until index exists, so index 3 on an empty list makes four. If creation fails, the
// rows made so far are kept and no null is stored, which is why callers can loop over the list
// without null checks.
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
        {"Effect/m_go_effet1", &SkillTrainView::m_go_effet1},
        {"Effect/m_go_effet2", &SkillTrainView::m_go_effet2},
        {"Main/bgk/m_go_coin", &SkillTrainView::m_go_coin},
        {"Main/bgk/m_go_coin/m_text_coin", &SkillTrainView::m_text_coin},
        {"Main/bgk/m_go_root", BindKind::Object},
        {kSlot, &SkillTrainView::slotRoots},
        {kSlot, MAX_SIZE, Skill3Widget::BoundChildren()},
        {"Main/m_go_reward_parent", &SkillTrainView::m_go_reward_parent},
        {"Main/m_go_reward_parent/m_go_reward_root", &SkillTrainView::m_go_reward_root},
        {"Main/m_btn_continue", &SkillTrainView::m_btn_continue},
        {"Main/m_btn_continue/Label", &SkillTrainView::m_text_continue},
        {"Main/m_btn_quick", &SkillTrainView::m_btn_quick},
    };
    return children;
}

void SkillTrainView::DeclareBindings() {
    UIBindings::DeclareWindow<SkillTrainView>();
    // The reward rows are created at run time from kLayout and are not part of this window's
    // layout, so they are declared separately.
    Skill2Widget::DeclareBindings();
}

void SkillTrainView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void SkillTrainView::OnCreate() {
    for (std::size_t slot = 0; slot < slotRoots.size(); ++slot) {
        if (engine::SceneObject* root = slotRoots[slot]) {
            skill3Widgets[slot] = CreateWidget<Skill3Widget>(root);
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
    // The routines use this window's members after each wait, so none may outlive it.
    routines.StopAll();
}

// Speed in slots per second at fraction a of the way: 10 at the start, 42.75 halfway and 1 at the
// end. It stays above zero from 0 to 1, and the loops in Spin and Band rely on that to reach their
// target.
float SkillTrainView::Speed(float a) {
    const float b = 1.0f - a;
    return 10.0f * b * b + 160.0f * a * b + a * a;
}

void SkillTrainView::Display(Units select, int rewardCount, int coinReward, const Units& pool) {
    // Comes before the state is reset, so that no routine of an earlier round can act on the new
    // one.
    routines.StopAll();
    SetActive(m_go_coin, coinReward > 0);
    SetActive(m_go_effet1, coinReward <= 0);
    SetActive(m_go_effet2, coinReward > 0);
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
    SetActive(m_go_reward_parent, false);
    SetActive(m_btn_quick == nullptr ? nullptr : m_btn_quick->Owner(), false);

    // Outside what the boxes send: more units than slots, or too few and nothing to fill with.
    if (select.size() > MAX_SIZE) {
        engine::log::Error("the wheel holds {} slots, not {}; the rest are dropped", MAX_SIZE, select.size());
        select.resize(MAX_SIZE);
    }
    // With an empty pool filler is select itself, so the spare slots repeat units already on the
    // wheel.
    const Units& filler = pool.empty() ? select : pool;
    if (filler.empty()) {
        engine::log::Error("the wheel has nothing to show; it closes");
        Show(false);
        PopProcedureNextFrame();
        return;
    }
    // The first rewardCount units of select are the winners; units beyond them are only there to
    // be seen.
    rewardCount = std::clamp(rewardCount, 0, static_cast<int>(select.size()));
    // Group id and next level are copied here, so ShowResults works from the values at the time of
    // Display even if the units change later.
    reward.clear();
    for (int i = 0; i < rewardCount; ++i) {
        reward.push_back(
            {select[static_cast<std::size_t>(i)]->GroupID, select[static_cast<std::size_t>(i)]->Next});
    }
    // Both layouts below index select up to MAX_SIZE - 1, so it is padded until each slot has a
    // unit.
    while (select.size() < MAX_SIZE) {
        select.push_back(filler[static_cast<std::size_t>(Draw(filler.size()))]);
    }
    result.clear();
    if (rewardCount > kBandAbove) {
        // The winners take neighbouring slots from start on, wrapping from the last slot to slot
        // 0. This is the same run that Band lights and triggers.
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
    // Draws again when a slot is already taken. This ends because rewardCount is at most MAX_SIZE,
    // so a free slot is left whenever another is needed.
    while (static_cast<int>(result.size()) < rewardCount) {
        const int slot = Draw(select.size());
        if (!Contains(result, slot)) {
            result.push_back(slot);
        }
    }
    for (int i = 0; i < rewardCount; ++i) {
        Fill(result[static_cast<std::size_t>(i)], *select[static_cast<std::size_t>(i)]);
    }
    // The units after the winners go to the free slots in order; MAX_SIZE - rewardCount of each
    // remain, so next stays within select.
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

// One button has two jobs. The first click starts the wheel, clicks before the results do nothing,
// and a click after them closes the window.
void SkillTrainView::OnContinue() {
    if (!startDisplay) {
        Begin();
    } else if (resultsShown) {
        Show(false);
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure);
    }
}

void SkillTrainView::Begin() {
    // Releases Spin or Band, which Display has already started and which checks this flag at each
    // fixed step.
    startDisplay = true;
    SetActive(m_btn_continue == nullptr ? nullptr : m_btn_continue->Owner(), false);
    routines.Start(ShowQuickLater());
    routines.Start(CountCoin());
}

void SkillTrainView::Quick() {
    engine::Audio::Instance().StopSounds();
    // Ends the wheel, the coin count and the pending light-offs together, so their end state is
    // set by hand below: the full coin, no band, and the winners triggered.
    routines.StopAll();
    SetActive(m_btn_quick == nullptr ? nullptr : m_btn_quick->Owner(), false);
    SetCoinText(coin);
    bandSize = 0;
    for (Skill3Widget* widget : skill3Widgets) {
        if (widget != nullptr) {
            // Clears winners already reached as well, so that all of them trigger together below.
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
    // Groups and coin are handed out further down, so a second run would pay twice. The flag is
    // set before anything else and cleared by Display.
    if (resultsShown) {
        return;
    }
    resultsShown = true;
    PlayBattleSound(SoundResource::Sound_Lucky_Show);
    SetActive(m_btn_continue == nullptr ? nullptr : m_btn_continue->Owner(), true);
    SetContinueLabel("继续");
    SetActive(m_btn_quick == nullptr ? nullptr : m_btn_quick->Owner(), false);
    SetActive(m_go_reward_parent, true);
    for (Skill2Widget* row : skill2Widgets) {
        row->Show(false);
    }
    ISkillChoice* choice = ISkillChoice::Get();
    for (std::size_t i = 0; i < reward.size(); ++i) {
        const Won& won = reward[i];
        Skill2Widget* row = Skill2Widget::RowAt(*this, skill2Widgets, i, m_go_reward_root);
        const auto* group = SkillGroupRow(won.groupId);
        if (row == nullptr || group == nullptr || group->Group.empty()) {
            engine::log::Error("Error :{}", won.groupId);
            continue;
        }
        // The same group won again climbs one level further, up to its last.
        const auto earlier = std::count_if(reward.begin(), reward.begin() + static_cast<std::ptrdiff_t>(i),
                                           [&](const Won& each) { return each.groupId == won.groupId; });
        const int last = static_cast<int>(group->Group.size()) - 1;
        // In a group of five levels won three times with next 3, the rows show index 3, then 4,
        // then 4 again, because the last level caps it.
        const int index = std::clamp(won.next + static_cast<int>(earlier), 0, last);
        const auto* skill = SkillRow(group->Group[static_cast<std::size_t>(index)]);
        const auto* top = SkillRow(group->Group.back());
        row->ShowSkill(*group, skill,
                       skill == nullptr || choice == nullptr
                           ? std::vector<std::string>{}
                           : SelectSkillView::DescriptionArgs(*skill, *choice));
        row->SetMaxLevel(top == nullptr ? Skill2Widget::kStars : top->Level);
    }
    // The rows are filled even without a battle; just the handover is left out.
    if (choice == nullptr) {
        engine::log::Error("no battle to hand the wheel's rewards to");
        return;
    }
    for (const Won& won : reward) {
        // Called once per win, so a group won twice is granted twice, in step with the rising
        // levels shown in the rows.
        choice->Grant(won.groupId);
    }
    choice->RewardCoin(coin);
}

// A fast wheel changes slots more often than the sound should play, so ticks are dropped until
// TickReset clears the flag after kTickGap.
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
    if (engine::Text* text = m_text_continue) {
        LocalizationExtensoin::SetLocalText(*text, label, TextSheet::UI);
    }
}

// Measures how far slot lies past the head, going round the wheel; adding MAX_SIZE keeps the
// remainder from being negative. If the wheel had 10 slots, a band of 3 with its head at 9 would
// cover 9, 0 and 1: slot 0 gives (0 - 9 + 10) % 10 = 1, and slot 2 gives 3, which is outside. A
// head of -1 means there is no band yet.
bool SkillTrainView::InBand(int slot) const {
    return bandHead >= 0 && (slot - bandHead + MAX_SIZE) % MAX_SIZE < bandSize;
}

void SkillTrainView::LightOffLater(int slot, double seconds) {
    routines.Start(LightOff(slot, seconds));
}

engine::Routine SkillTrainView::LightOff(int slot, double seconds) {
    co_await engine::WaitRealSeconds(seconds);
    Skill3Widget* widget = skill3Widgets[static_cast<std::size_t>(slot)];
    // Checked after the wait and not when it was scheduled, since meanwhile the slot may have
    // become a winner or been covered by the band again.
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
        // The target is counted from slot 0, with kTurns added so that the wheel travels on before
        // it stops. The slot under p is stop at the end only if kTurns is a multiple of MAX_SIZE.
        const float d = static_cast<float>(stop + kTurns);
        int current = -1;
        while (p < d) {
            co_await engine::WaitFixedStep();
            const float v = Speed(p / d);
            // p is a position in slots and may advance by less than one slot in a step, so the
            // check below skips steps that stay on the same slot.
            p += v * static_cast<float>(engine::Time::kFixedStep);
            const int c = static_cast<int>(p) % MAX_SIZE;
            if (c == current) {
                continue;
            }
            current = c;
            Tick();
            // Slots already won are passed over without a flash, though they still tick.
            if (!Contains(lights, c) && skill3Widgets[static_cast<std::size_t>(c)] != nullptr) {
                skill3Widgets[static_cast<std::size_t>(c)]->Light(true);
                // The step that reaches the target schedules no light-off, as that slot is about
                // to be triggered.
                if (p < d) {
                    // The faster the wheel, the shorter the flash.
                    LightOffLater(c, kFlashRealSeconds / v);
                }
            }
        }
        // Drops the full turns but keeps the place on the wheel, so the next leg goes on from this
        // stop while its target is again counted from slot 0.
        p = std::fmod(p, static_cast<float>(MAX_SIZE));
        if (Skill3Widget* widget = skill3Widgets[static_cast<std::size_t>(stop)]) {
            widget->Trigger();
        }
        lights.push_back(stop);
        co_await engine::WaitRealSeconds(kPauseSeconds);
    }
    // Comes on top of the pause after the last winner. With no winners the loop is skipped, and
    // this is the one pause before the results.
    co_await engine::WaitRealSeconds(kPauseSeconds);
    ShowResults();
}

engine::Routine SkillTrainView::Band(int start, int count) {
    while (!startDisplay) {
        co_await engine::WaitFixedStep();
    }
    float p = 0.0f;
    const float d = static_cast<float>(start + kTurns);
    // Set only once the wheel starts; until then InBand finds no band.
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
        // Updated after the loop above, which needs the old head, and before the light-offs run,
        // which judge by the new one. If a band of 4 moves from slot 3 to 5, slots 3 to 6 are
        // scheduled, but 5 and 6 are still covered and stay lit.
        bandHead = c;
        Tick();
        for (int k = 0; k < count; ++k) {
            if (Skill3Widget* widget = skill3Widgets[static_cast<std::size_t>((c + k) % MAX_SIZE)]) {
                widget->Light(true);
            }
        }
    }
    // Counts from start and not from bandHead, so the triggered slots are exactly those that
    // Display put in result.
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
            // The running figure is cut to a whole number and need not land on coin, so the last
            // write sets the exact amount.
            SetCoinText(coin);
            co_return;
        }
        t += engine::Time::kFixedStep;
        SetCoinText(static_cast<int>(t / kCoinSeconds * coin));
    }
}

engine::Routine SkillTrainView::ShowQuickLater() {
    co_await engine::WaitSeconds(kQuickAfter);
    // The wheel may have finished during the wait, and the quick button must not come back over
    // the results.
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
