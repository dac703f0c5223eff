/*
 * Draws cards from a pool and keeps its guarantees up to date. DrawCardNormal repeats two steps:
 * GetDrawCardResult reads the counters and picks, then CountDraw moves them by what came out, so
 * each draw sees the effect of the one before. The functions here keep no state of their own: the
 * counters live in the caller's NoramlDrawCardInfo, and its type selects the pool's rows in the
 * lobby tables on each call. A failed pick travels on as a null pointer until SetDrawCardResult
 * turns it into an empty result.
 */
#include "meta/CardDrawAlgorithm.h"

#include "meta/EquipmentHelper.h"
#include "meta/LobbyTables.h"
#include "meta/ShopWeightPick.h"

#include "config/lobby/ShopLookup.h"
#include "engine/core/Log.h"
#include "engine/core/Refuse.h"

#include <algorithm>
#include <string>

namespace GameModule {

namespace {

template <typename List, typename T> bool Contains(const List& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

const GameConfig::Shop::PoolInfo* Rules(DrawCardPoolType type) {
    return GameConfig::GetPoolInfo(LobbyTables(), type);
}

std::string PoolName(DrawCardPoolType type) {
    return std::string(GameConfig::Enum::EnumName(type));
}

// Log text only: the must-hit counters, then the newcomer counters, then the position in the cycle
// and the purples counted in it.
std::string CountersText(const NoramlDrawCardInfo& info) {
    std::string text;
    for (int left : info.MustHitLeftTime)
        text += " " + std::to_string(left);
    for (int left : info.GreenerHitTime)
        text += " " + std::to_string(left);
    return text + " " + std::to_string(info.HitCircleTime) + " " + std::to_string(info.HitTime);
}

} // namespace

// Points into the table row rather than copying it. The picks return entries of this same list, so
// the pointers rely on the tables staying loaded.
const std::vector<PoolQualityWeight>* CardDrawAlgorithm::GetQualityWeight(DrawCardPoolType type) {
    const auto* row = GameConfig::GetPoolQuality(LobbyTables(), type);
    return row == nullptr ? nullptr : &row->QualityWeigh;
}

const std::vector<PoolEquipmentWeight>* CardDrawAlgorithm::GetEquipmentWeight(DrawCardPoolType type) {
    const auto* row = GameConfig::GetPoolEquipment(LobbyTables(), type);
    return row == nullptr ? nullptr : &row->EquipmentWeigh;
}

bool CardDrawAlgorithm::IsHitMaxTime(const NoramlDrawCardInfo& info) {
    const auto* rules = Rules(info.type);
    if (rules == nullptr)
        return false;
    engine::log::Debug("当前周期抽取个数{} 出紫个数:{} 出紫上限{}", info.HitCircleTime, info.HitTime,
                       rules->HitMaxTime);
    // A cycle length of 0 turns the cap off. With HitMaxTime 2, the cap holds once HitTime is 2
    // and lasts until the cycle closes and resets it.
    return rules->HitCircleTime > 0 && info.HitTime >= rules->HitMaxTime;
}

// The cycle spans HitCircleTime draws; the draw that closes it is not counted, even when purple.
void CardDrawAlgorithm::AddHitCircleTime(NoramlDrawCardInfo& info, PropQuality quality) {
    const auto* rules = Rules(info.type);
    const int cycle = rules == nullptr ? 0 : rules->HitCircleTime;
    if (cycle <= 0)
        return;
    // With a cycle of 10, nine draws move the position from 0 to 9; the tenth finds 9 < 9 false
    // and sets both numbers back to 0.
    if (info.HitCircleTime < cycle - 1) {
        info.HitCircleTime += 1;
        if (quality == PropQuality::Purple)
            info.HitTime += 1;
    } else {
        info.HitCircleTime = 0;
        info.HitTime = 0;
    }
}

const PoolQualityWeight*
CardDrawAlgorithm::GetQuality(const NoramlDrawCardInfo& info,
                              std::span<const PoolQualityWeight* const> qualityList) {
    if (qualityList.empty())
        return engine::Refuse(nullptr, "随机品质池为空");
    // A copy of the pointers, so that purples can be erased without changing the caller's list.
    std::vector<const PoolQualityWeight*> entries(qualityList.begin(), qualityList.end());
    // The cap yields to a guarantee: a list of purples alone (a due must-hit rule, the newcomer
    // qualities) keeps them rather than leaving nothing to draw.
    if (IsHitMaxTime(info) &&
        std::ranges::any_of(entries, [](const auto* e) { return e->Quality != PropQuality::Purple; }))
        std::erase_if(entries, [](const auto* entry) { return entry->Quality == PropQuality::Purple; });
    // The purple weight follows the first must-hit rule alone, whichever rule is due. A pool
    // without counters passes 0.
    const int counter = info.MustHitLeftTime.empty() ? 0 : info.MustHitLeftTime.front();
    return PickByWeight<PoolQualityWeight>(
        entries,
        [counter](const PoolQualityWeight& entry) {
            return entry.Quality == PropQuality::Purple ? GameConfig::GetPurpleWeight(entry.Weight, counter)
                                                        : entry.Weight;
        },
        "随机品质池为空");
}

const PoolEquipmentWeight*
CardDrawAlgorithm::GetEquipment(std::span<const PoolEquipmentWeight* const> equipmentList) {
    return PickByWeight<PoolEquipmentWeight>(
        equipmentList, [](const PoolEquipmentWeight& entry) { return entry.Weight; }, "随机武器池为空");
}

const MustHitInfo* CardDrawAlgorithm::GetMustHitType(const std::vector<MustHitInfo>& cfg,
                                                     const std::vector<int>& leftTimes) {
    // The shorter length bounds the scan, as saved counters and configured rules can differ in
    // number. Walking down from the end makes the later rule win: counters {0, 3, 0} give the rule
    // at index 2.
    const std::size_t rules = std::min(cfg.size(), leftTimes.size());
    for (std::size_t i = rules; i-- > 0;)
        if (leftTimes[i] == 0)
            return &cfg[i];
    return nullptr;
}

// The one place where a failed pick becomes a result. Callers may pass null on purpose to get the
// logged error and the empty result, whose EquipmentID is 0.
DrawCardResult CardDrawAlgorithm::SetDrawCardResult(const PoolQualityWeight* q,
                                                    const PoolEquipmentWeight* e) {
    if (q == nullptr || e == nullptr) {
        engine::log::Error("随机结果出错");
        return {};
    }
    return {q->Quality, q->Type, e->EquipmentID};
}

DrawCardResult CardDrawAlgorithm::NewcomerResult(const NoramlDrawCardInfo& info,
                                                 const GameConfig::Struct::GreenerHitInfo& newcomer,
                                                 const std::vector<PoolQualityWeight>& qualities,
                                                 const std::vector<PoolEquipmentWeight>& equipment) {
    // A PropID other than -1 names the exact piece, so no weights are used. The piece must still
    // be in the pool's list, which supplies its kind, while the quality is reported as purple.
    if (newcomer.PropID != -1) {
        const auto it = std::ranges::find(equipment, newcomer.PropID, &PoolEquipmentWeight::EquipmentID);
        if (it == equipment.end()) {
            engine::log::Error("池子:{}获取新手配置出错", PoolName(info.type));
            return {};
        }
        return {PropQuality::Purple, it->Type, newcomer.PropID};
    }
    const auto allowed =
        Where(qualities, [&](const auto& entry) { return Contains(newcomer.Quality, entry.Quality); });
    if (allowed.empty()) {
        engine::log::Error("池子:{}获取新手必备装备品质配置出错", PoolName(info.type));
        return {};
    }
    const PoolQualityWeight* quality = GetQuality(info, allowed);
    if (quality == nullptr)
        return SetDrawCardResult(nullptr, nullptr);
    // A piece must fit both a newcomer slot and the kind of the quality just picked. If none does,
    // GetEquipment returns null and the result is empty.
    const auto pieces = Where(equipment, [&](const auto& entry) {
        return Contains(newcomer.Type, entry.EquipmentType) && entry.Type == quality->Type;
    });
    return SetDrawCardResult(quality, GetEquipment(pieces));
}

DrawCardResult CardDrawAlgorithm::GetDrawCardResult(const NoramlDrawCardInfo& info) {
    const auto* rules = Rules(info.type);
    const auto* qualities = GetQualityWeight(info.type);
    const auto* equipment = GetEquipmentWeight(info.type);
    if (rules == nullptr || qualities == nullptr || equipment == nullptr) {
        engine::log::Error("池子:{} has no rules or weight lists; the draw gives nothing",
                           PoolName(info.type));
        return {};
    }
    const MustHitInfo* due = GetMustHitType(rules->MustHitCfg, info.MustHitLeftTime);
    engine::log::Debug("必中配置 {}", due == nullptr ? std::string("none") : due->ToString());
    // Draws left before the newcomer guarantee is forced; -1 means it is over or the pool's
    // counters do not hold exactly two numbers.
    const int pending = info.GreenerHitTime.size() == 2 ? info.GreenerHitTime[0] : -1;
    if (pending >= 0) {
        if (rules->GreenerHitInfo.empty()) {
            engine::log::Error("池子:{}获取新手配置出错", PoolName(info.type));
            return {};
        }
        const auto& newcomer = rules->GreenerHitInfo.front();
        // A trial roll over all qualities. It only decides whether the newcomer result is given
        // now, and NewcomerResult then picks again from its own lists. On a miss with draws left,
        // the code below rolls a fresh quality. Each roll advances the shared generator, so adding
        // or dropping one changes what a seed replays.
        const PoolQualityWeight* rolled = GetQuality(info, AllOf(*qualities));
        if ((rolled != nullptr && Contains(newcomer.Quality, rolled->Quality)) || pending == 0)
            return NewcomerResult(info, newcomer, *qualities, *equipment);
    }
    // While the newcomer guarantee is pending, no must-hit rule applies.
    const auto allowed =
        due != nullptr && pending < 0
            ? Where(*qualities,
                    [due](const auto& entry) {
                        return Contains(due->Quality, entry.Quality) && Contains(due->Type, entry.Type);
                    })
            : AllOf(*qualities);
    const PoolQualityWeight* quality = GetQuality(info, allowed);
    if (quality == nullptr)
        return SetDrawCardResult(nullptr, nullptr);
    auto pieces = Where(*equipment, [quality](const auto& entry) { return entry.Type == quality->Type; });
    // While the second newcomer counter is 0 or more, the piece comes from the first slot
    // GetLeastEquipmentType returns for this quality. An empty answer leaves the pieces chosen by
    // kind.
    if (info.GreenerHitTime.size() == 2 && info.GreenerHitTime[1] >= 0) {
        const std::vector<BackpackType> least = EquipmentHelper::GetLeastEquipmentType({quality->Quality});
        if (!least.empty())
            pieces = Where(*equipment,
                           [slot = least.front()](const auto& entry) { return entry.EquipmentType == slot; });
        engine::log::Debug("优先补装备");
    }
    return SetDrawCardResult(quality, GetEquipment(pieces));
}

void CardDrawAlgorithm::CountDraw(NoramlDrawCardInfo& info, const DrawCardResult& result) {
    // Runs before the rules are tested because it looks them up and handles their absence itself.
    AddHitCircleTime(info, result.Quality);
    const auto* rules = Rules(info.type);
    if (rules == nullptr)
        return;
    if (!rules->GreenerHitInfo.empty() && info.GreenerHitTime.size() == 2) {
        // Stops at -1. Starting from 3, the slot preference applies to four draws, those made at
        // 3, 2, 1 and 0.
        if (info.GreenerHitTime[1] >= 0)
            info.GreenerHitTime[1] -= 1;
        // A newcomer quality ends the guarantee at once, even when it came from the ordinary roll.
        // Otherwise the number falls by one: from 2, two misses reach 0, and the third draw is
        // forced.
        if (info.GreenerHitTime[0] >= 0)
            info.GreenerHitTime[0] = Contains(rules->GreenerHitInfo.front().Quality, result.Quality)
                                         ? -1
                                         : info.GreenerHitTime[0] - 1;
        engine::log::Debug("新手必中: {} 新手次数{}", info.GreenerHitTime[0], info.GreenerHitTime[1]);
    }
    const std::size_t counted = std::min(rules->MustHitCfg.size(), info.MustHitLeftTime.size());
    for (std::size_t i = 0; i < counted; ++i) {
        const MustHitInfo& rule = rules->MustHitCfg[i];
        const bool hit = Contains(rule.Quality, result.Quality) && Contains(rule.Type, result.Type);
        // Lucky hits restart the count too, but only when quality and kind both match. With Times
        // 10 a hit sets 9, nine misses bring it to 0, and the tenth draw finds the rule due.
        info.MustHitLeftTime[i] = hit ? rule.Times - 1 : info.MustHitLeftTime[i] - 1;
        engine::log::Debug("Rank {} Hit {}", i, hit);
    }
    engine::log::Debug("{}", CountersText(info));
}

std::vector<EquipmentGetParam> CardDrawAlgorithm::DrawCardNormal(NoramlDrawCardInfo& info, int times) {
    std::vector<EquipmentGetParam> drawn;
    for (int i = 0; i < times; ++i) {
        const DrawCardResult result = GetDrawCardResult(info);
        engine::log::Debug("品质 {} 类型 {} ID {}", GameConfig::Enum::EnumName(result.Quality),
                           GameConfig::Enum::EnumName(result.Type), result.EquipmentID);
        // Counting inside the loop lets a rule that comes due halfway through a batch apply to the
        // next draw of that batch. An empty result is counted and listed as well, so the list has
        // one entry per draw; a `times` of 0 or less gives none.
        CountDraw(info, result);
        drawn.push_back({result.EquipmentID, 1, result.Quality});
    }
    return drawn;
}

} // namespace GameModule
