/*
 * Plays a whole battle inside one call. Run stores the record to start from, sets up the host,
 * lets an AutoPilot answer while it drives the frame loop, and gathers the figures into a Result.
 * The order matters: the record and both event subscriptions must be in place before SetUp, and
 * the services are read before the host is cleared. A won or failed battle then loses its resume
 * map, while a stopped or unfinished one keeps what is stored.
 */
#include "battle/headless/HeadlessBattle.h"

#include "battle/bridge/BattleRecords.h"
#include "battle/headless/AutoPilot.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/MapService.h"
#include "battle/rules/MonsterService.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/GameService.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Takes its own copy, unsorted on arrival, and picks the nearest rank without interpolating. With
// 10 samples, a share of 0.5 gives 4.5 + 0.5, index 5, and 0.95 gives 8.55 + 0.5, cut to index 9,
// the largest.
double Percentile(std::vector<double> sorted, double share) {
    if (sorted.empty()) {
        return 0.0;
    }
    std::sort(sorted.begin(), sorted.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

// The stored record for the run: the one to resume, or a fresh battle of the chapter.
bool StoreRecord(const HeadlessBattle::Settings& settings) {
    if (settings.resume) {
        AttributeBridge::OutSideAttributeInfo stored = AttributeBridge::OutSideAttributeInfo::LoadStored();
        // An empty map is what a fresh battle stores below, so it does not count as one to resume.
        if (stored.userData && !stored.userData->empty()) {
            return true;
        }
        engine::log::Warning("no battle to resume in the data folder; starting chapter {} afresh",
                             settings.chapter);
    }
    AttributeBridge::OutSideAttributeInfo fresh;
    fresh.EchoInfo.Chapter = settings.chapter;
    // Present but empty: LoadStored passes over a record without a map and would return a fresh
    // one, losing the chosen chapter.
    fresh.userData.emplace();
    fresh.Save();
    return false;
}

// A service that is missing leaves its figures at their zero defaults.
void Fill(HeadlessBattle::Result& result, const GameService& service) {
    if (const StatisticsService* statistics = service.GetStatisticsService()) {
        result.kills = statistics->MonsterKills();
        result.bossKills = statistics->BossKills();
        result.coins = statistics->Coin();
    }
    if (const HeroService* hero = service.GetService<HeroService>()) {
        result.level = hero->Level();
        result.exp = hero->Exp();
        result.reviveTimes = hero->ReviveTimes();
        result.autoReviveTimes = hero->AutoReviveTimes();
        result.hpShare = hero->HeroHpPorgress();
    }
}

} // namespace

std::string HeadlessBattle::Result::Text(bool timings) const {
    std::string text = fmt::format(
        "outcome {}\nresumed {}\nseed {}\nstart {:.2f}\nduration {:.2f}\nframes {}\n"
        "kills {}\nboss_phase {}\nboss_kills {}\ncoins {}\nlevel {}\nexp {}\nrevives {}\n"
        "auto_revives {}\nhp_share {:.3f}\nmost_monsters {}\n",
        outcome, resumed ? "yes" : "no", seed, startTime, battleTime, frames, kills, bossPhase ? "yes" : "no",
        bossKills, coins, level, exp, reviveTimes, autoReviveTimes, hpShare, mostMonsters);
    // Frame times are measured in real time and differ from run to run; leaving them out keeps the
    // text of replayed battles comparable.
    if (timings) {
        text += fmt::format("frame_median_ms {:.3f}\nframe_p95_ms {:.3f}\nframe_max_ms {:.3f}\n",
                            frameMedianMs, frameP95Ms, frameMaxMs);
    }
    return text;
}

HeadlessBattle::Result HeadlessBattle::Run(const Settings& settings) {
    Result result;
    const bool resuming = StoreRecord(settings);
    // The seed goes in after every service has started fresh and before the battle starts, which
    // is when the battle generators are seeded from it.
    engine::Subscription seeding;
    // Makes the seed go in once, at the first procedure change that finds a map service; earlier
    // events pass without using up the chance.
    bool seeded = false;
    if (!resuming && settings.seed) {
        seeding = engine::EventBus::Instance().Subscribe(
            GameEvents::BattleEvent::Get().ChangeProcedure,
            [&seeded, seed = *settings.seed](GameProcedure::GameProcedureDefine) {
                const GameService* service = GameMgr::Instance().Service();
                MapService* map = service != nullptr ? service->GetService<MapService>() : nullptr;
                if (seeded || map == nullptr) {
                    return;
                }
                seeded = true;
                MapService::UserData data;
                // Only the seed is set; the other fields keep their defaults, and the map service
                // takes it as it would saved state.
                data.seed = seed;
                map->OnLoad(data.ToJson());
            });
    }
    const engine::Subscription bossPhase = engine::EventBus::Instance().Subscribe(
        GameEvents::BattleEvent::Get().OnChangeProcedure, [&result](GameProcedure::GameProcedureDefine d) {
            // Latches: later procedure changes do not clear it.
            result.bossPhase = result.bossPhase || d == GameProcedure::GameProcedureDefine::Boss;
        });
    EcsComponent host;
    host.SetUp();
    // Seeding is wanted only during SetUp. Ending it here also keeps the handler from running
    // later in the battle.
    seeding.Reset();
    GameService& service = *host.GetGameService();
    AutoPilot pilot(service);
    MapService* map = service.GetService<MapService>();
    const MonsterService* monsters = service.GetService<MonsterService>();
    // A stored record is not enough: if the map service says it is new, the battle started afresh
    // and is reported so.
    result.resumed = resuming && !(map != nullptr && map->IsNew());
    if (map != nullptr) {
        // Read back from the service's own save text, so a battle seeded by the clock also reports
        // the seed needed to replay it.
        result.seed = MapService::UserData::FromJson(map->OnSave()).value_or(MapService::UserData{}).seed;
        result.startTime = map->RealTime();
    }

    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    std::vector<double> frameMs;
    // The cap keeps a huge frame bound from reserving memory up front; the vector still grows past
    // 1048576 if needed.
    frameMs.reserve(static_cast<std::size_t>(std::min(settings.maxFrames, 1 << 20)));
    // Stands unless the loop leaves early, which means the frame bound was reached.
    result.outcome = "unfinished";
    while (result.frames < settings.maxFrames) {
        // The steady clock gives the real cost of a frame, whatever clock the loop itself runs on.
        const auto begin = std::chrono::steady_clock::now();
        loop.RunFrame();
        frameMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        ++result.frames;
        if (monsters != nullptr) {
            // Sampled after each frame, so a peak within a frame is not seen.
            result.mostMonsters = std::max(result.mostMonsters, monsters->MonsterAmount);
        }
        // Tested before the stop time, so a battle that ends on the very frame it would stop
        // counts as won or failed.
        if (pilot.GetEnding() != AutoPilot::Ending::None) {
            result.outcome = pilot.GetEnding() == AutoPilot::Ending::Won ? "won" : "failed";
            break;
        }
        if (settings.stopAt && map != nullptr && map->RealTime() >= *settings.stopAt) {
            result.outcome = "stopped";
            break;
        }
    }
    if (map != nullptr) {
        result.battleTime = map->RealTime();
    }
    Fill(result, service);
    result.frameMedianMs = Percentile(frameMs, 0.5);
    result.frameP95Ms = Percentile(frameMs, 0.95);
    result.frameMaxMs = frameMs.empty() ? 0.0 : *std::max_element(frameMs.begin(), frameMs.end());
    host.Clear();
    // A battle that ended leaves nothing to resume, as the lobby does when it takes the settlement.
    if (result.outcome == "won" || result.outcome == "failed") {
        AttributeBridge::OutSideAttributeInfo done = AttributeBridge::OutSideAttributeInfo::LoadStored();
        // Drops just the resume map and saves the rest of the loaded record, such as its chapter.
        done.userData.reset();
        done.Save();
    }
    return result;
}
