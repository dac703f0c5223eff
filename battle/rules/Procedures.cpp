/*
 * Carries out the states of a battle. Normal drives the map's timeline to its end and then asks
 * for the reward state. The window states pause the game and open a view; they do not resume it on
 * leaving, since the Normal or Boss state beneath does so in its own OnEnter once they are popped.
 * The two lucky boxes draw their prizes on entry, hand them to the skill train and stop the
 * looping sound in OnLeave.
 */
#include "battle/rules/Procedures.h"

#include "battle/rules/BattleWindows.h"
#include "battle/rules/MapService.h"
#include "battle/rules/SkillGroupService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/GameStatus.h"
#include "battle/world/feedback/SoundSystem.h"
#include "config/lobby/ChapterTables.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"
#include "shell/math/MathHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

constexpr float kClockStartDelay = 2.0f;
constexpr double kEndGrace = 1.0;
constexpr float kRewardDelay = 3.0f;
constexpr float kLuckyFadeOut = 0.5f;
// How many of a box's draws are won, one of them drawn per box.
constexpr std::array<int, 3> kRandomSize{1, 3, 5};

using Units = SkillGroupService::Units;

void Send(engine::EventId id) {
    engine::EventBus::Instance().Send(id);
}

void Pause() {
    Send(GameEvents::BattleEvent::Get().OnGamePause);
}

void Resume() {
    Send(GameEvents::BattleEvent::Get().OnGameResume);
}

bool IsChallenge(const GameService& service) {
    return service.OutSideAttributeInfo().EchoInfo.Type == AttributeBridge::BattleType::Challenge;
}

std::string LuckyLoopPath() {
    return std::string("Sound/Battle/") + SoundResource::Sound_Lucky_Loop + ".ogg";
}

void StartLuckyBox() {
    Pause();
    engine::Audio::Instance().PlayVoice(LuckyLoopPath(), true, 1.0f);
}

// A box with nothing to spin for ends at once; from the next frame, outside the procedure switch.
void EndEmptyBox(const char* what) {
    engine::log::Warning("{} has nothing to draw from; it closes at once", what);
    // Popping inside OnEnter would nest one switch in another, and the outer one would then make
    // the box current again.
    GameMgr::Instance().FrameExecute([] { Send(GameEvents::BattleEvent::Get().PopProcedure); });
}

// An entry at a drawn index, taken out of the list.
SkillGroupService::Unit* TakeAny(Units& list) {
    // The list must not be empty. Erasing the entry makes this a draw without replacement, unlike
    // PickAny.
    const auto index = static_cast<std::ptrdiff_t>(MathHelper::random.NextInt(static_cast<int>(list.size())));
    SkillGroupService::Unit* unit = list[static_cast<size_t>(index)];
    list.erase(list.begin() + index);
    return unit;
}

SkillGroupService::Unit* PickAny(const Units& list) {
    return list[static_cast<size_t>(MathHelper::random.NextInt(static_cast<int>(list.size())))];
}

} // namespace

void ProcedureNormal::OnInit() {
    mapService = service.GetService<MapService>();
    GameStatus::IsStart = false;
    // Until this fires, OnUpdate still calls AutoGen but leaves the timeline where it is.
    GameMgr::Instance().DelayExecute([] { GameStatus::IsStart = true; }, kClockStartDelay);
}

void ProcedureNormal::OnEnter(Define) {
    Resume();
}

void ProcedureNormal::OnUpdate(float) {
    if (mapService == nullptr)
        return;
    mapService->AutoGen();
    if (!GameStatus::IsStart)
        return;
    engine::TimelineDirector& director = mapService->Director();
    director.SetTime(director.Time() + static_cast<double>(GameStatus::DeltaTime()));
    const double t = director.Time();
    const double duration = director.Duration();
    // Rounded up and held at the rounded duration: with a duration of 90, a time of 12.3 counts as
    // 13 and 90.4 as 90, not 91.
    const int survival = static_cast<int>(std::clamp(std::ceil(t), 0.0, std::ceil(duration)));
    if (StatisticsService* statistics = service.GetStatisticsService())
        statistics->SetSurvivalTime(survival);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnTimeChange, survival);
    director.Evaluate();
    // With a duration of 90 the clock runs on to 91. Clearing IsStart then stops it and keeps the
    // next frame from scheduling the reward again.
    if (director.Time() > duration && director.Time() >= duration + kEndGrace) {
        GameStatus::IsStart = false;
        GameMgr::Instance().DelayExecute(
            [] {
                // Set before the change, so whatever reacts to the Reward procedure already sees
                // the battle as over.
                GameStatus::IsOver = true;
                engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().ChangeProcedure,
                                                  GameProcedure::GameProcedureDefine::Reward);
            },
            kRewardDelay);
    }
}

void ProcedurePause::OnEnter(Define) {
    Pause();
    BattleWindows::Show(BattleWindow::PauseView);
}

void ProcedureLeveUp::OnEnter(Define) {
    Pause();
    BattleWindows::Show(BattleWindow::SelectSkillView);
}

void ProcedureBoss::OnEnter(Define) {
    Resume();
}

void ProcedureBoss::OnLeave(Define next) {
    // Leaving for a pushed window does not end the fight, so the stop sound waits for Normal.
    if (next == Define::Normal)
        GameMgr::Instance().PlaySound(SoundResource::Sound_Stop_Boss);
}

void ProcedureFailed::OnEnter(Define) {
    Pause();
    BattleWindows::Show(IsChallenge(service) ? BattleWindow::FailedChallengeView
                                             : BattleWindow::FailedNormalView);
}

void ProcedureReward::OnEnter(Define) {
    Pause();
    BattleWindows::Show(IsChallenge(service) ? BattleWindow::RewardChallengeView
                                             : BattleWindow::RewardNormalView);
}

void ProcedureHeroDie::OnEnter(Define) {
    Pause();
    BattleWindows::Show(BattleWindow::HeroDieView);
}

void ProcedureReawrdSkill::OnEnter(Define) {
    StartLuckyBox();
    SkillGroupService* groups = service.GetService<SkillGroupService>();
    if (groups == nullptr) {
        EndEmptyBox("the lucky box");
        return;
    }
    // One entry per level each held group can still gain.
    Units remain;
    for (SkillGroupService::Unit* unit : groups->Store()) {
        // Index counts from 0, so Length 5 and Index 2 give 2 entries and a unit at its last index
        // gives none. A unit with more levels left is thus likelier to be drawn.
        for (int left = unit->Length() - 1 - unit->Index; left > 0; --left) {
            remain.push_back(unit);
        }
    }
    Units height = groups->GetHeightSkill();
    // k sets both the number won and the gold range that DrawCoin reads.
    const int k = MathHelper::random.NextInt(static_cast<int>(kRandomSize.size()));
    const int rewardCount = kRandomSize[static_cast<size_t>(k)];
    const Units supply = groups->GetSupplySkill();
    Units select;
    int attempts = 0;
    int distinct = 0;
    // Takes the units of GetHeightSkill first, then those of remain, until MAX_SIZE different
    // units are in or both lists run dry. Repeats from remain are kept but not counted, so select
    // can grow past MAX_SIZE. Each pass removes an entry or breaks, so the loop ends.
    while (true) {
        ++attempts;
        if (!height.empty()) {
            select.push_back(TakeAny(height));
            ++distinct;
        } else if (!remain.empty()) {
            SkillGroupService::Unit* unit = TakeAny(remain);
            if (std::find(select.begin(), select.end(), unit) == select.end()) {
                ++distinct;
            }
            select.push_back(unit);
        } else {
            // Here attempts is one more than the size of select, so supplies top it up to
            // rewardCount at most: with 3 entries and a count of 5, attempts runs through 4 and 5
            // and adds two.
            for (; attempts <= rewardCount && !supply.empty(); ++attempts) {
                select.push_back(PickAny(supply));
            }
            break;
        }
        if (distinct >= MAX_SIZE) {
            break;
        }
    }
    const int coin = DrawCoin(k);
    if (select.empty()) {
        EndEmptyBox("the lucky box");
        return;
    }
    // With 2 entries, no supplies and a count of 5, the box wins 2.
    const int won = std::min(rewardCount, static_cast<int>(select.size()));
    BattleWindows::ShowSkillTrain(SkillTrainDraw{select, won, coin, select});
}

int ProcedureReawrdSkill::DrawCoin(int k) const {
    const int chapter = service.OutSideAttributeInfo().EchoInfo.Chapter;
    const auto* row = ConfigMgr::Instance().Tables().TbChapterMain().GetOrDefault(chapter);
    const size_t low = static_cast<size_t>(2 * k);
    // The ranges lie in pairs: k = 1 reads entries 2 and 3, so the row needs at least 4.
    if (row == nullptr || row->GoldRandom.size() < low + 2) {
        engine::log::Error("chapter {} has no gold range for lucky-box draw {}; the box gives no gold",
                           chapter, k);
        return 0;
    }
    const int from = row->GoldRandom[low];
    // An upper bound below the lower one is raised to it: 50 and 20 become 50 and 50.
    const int to = std::max(from, row->GoldRandom[low + 1]);
    return MathHelper::random.NextInt(from, to);
}

void ProcedureReawrdSkill::OnLeave(Define) {
    // The voice loops and would not end by itself. An empty box gets here too, through its pop.
    engine::Audio::Instance().StopVoice(kLuckyFadeOut);
}

void ProcedureRewardCoin::OnEnter(Define) {
    StartLuckyBox();
    SkillGroupService* groups = service.GetService<SkillGroupService>();
    const Units pool = groups != nullptr ? groups->GetCoinSkill() : Units{};
    const int rewardCount =
        kRandomSize[static_cast<size_t>(MathHelper::random.NextInt(static_cast<int>(kRandomSize.size())))];
    if (pool.empty()) {
        EndEmptyBox("the lucky coin box");
        return;
    }
    Units select;
    // Drawn with replacement, so even a pool of one unit fills five places and the count needs no
    // cap.
    for (int i = 0; i < rewardCount; ++i) {
        select.push_back(PickAny(pool));
    }
    BattleWindows::ShowSkillTrain(SkillTrainDraw{select, rewardCount, 0, pool});
}

void ProcedureRewardCoin::OnLeave(Define) {
    engine::Audio::Instance().StopVoice(kLuckyFadeOut);
}
