/*
 * Runs the card-draw pools: whether a draw is allowed, what it costs, and what a pool remembers
 * between draws. Keys, diamonds and ads are three ways in, and each ends in DrawCardGive, which
 * draws and hands out pieces one at a time and returns how many arrived. Key and diamond draws are
 * paid first and refunded for what was not given; an ad draw restarts its cooldown only after a
 * piece arrived. Pool state lives in the shop's record under the pool id, while the rules come
 * from the config tables by pool type. Daily counts are cleared by a refresh on a later day, not
 * by a timer.
 */
#include "meta/ShopModuleDrawCard.h"

#include "meta/EquipmentHelper.h"
#include "meta/EquipmentModule.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ShowPropMgr.h"

#include "config/lobby/PoolTables.h"
#include "config/lobby/ShopLookup.h"
#include "engine/core/Log.h"
#include "engine/core/Refuse.h"
#include "shell/TAMgr.h"

#include <algorithm>

namespace GameModule {

namespace {

constexpr double kSecondsPerHour = 3600.0;

void TrackDraw(int poolId, std::string_view costType, int count) {
    engine::EventProperties properties;
    properties["Id"] = poolId;
    properties["CostType"] = costType;
    properties["count"] = count;
    TAMgr::Instance().Track(TAMgr::TAType::DrawCard, properties);
}

} // namespace

void ShopModuleDrawCard::OnInit() {
    poolInfoDic = &shopModule->Data().PoolInfoDic;
    for (const auto* row : LobbyTables().TbShopPoolOpen().DataList()) {
        auto it = poolInfoDic->find(row->ID);
        if (it == poolInfoDic->end()) {
            InitPoolInfo(row->ID, row->PoolType);
            continue;
        }
        // A rule added to the pool since the save starts its counter afresh.
        if (const auto* rules = GetPoolConstant(it->second.type))
            for (std::size_t i = it->second.MustHitLeftTime.size(); i < rules->MustHitCfg.size(); ++i)
                it->second.MustHitLeftTime.push_back(rules->MustHitCfg[i].Times - 1);
    }
}

void ShopModuleDrawCard::InitPoolInfo(int ID, DrawCardPoolType type) {
    const auto* rules = GetPoolConstant(type);
    // Without rules the pool gets no state at all, so later calls find it missing and refuse to
    // draw from it.
    if (rules == nullptr)
        return;
    NoramlDrawCardInfo info;
    info.type = type;
    // Back-dating by the full cooldown makes the first ad draw ready at once: with a cooldown of
    // 24 hours the last one counts as 24 hours ago and the wait is zero.
    info.LastADGetTime = Now().AddSeconds(-kSecondsPerHour * rules->ADGetCDTime);
    // One counter per rule, in the table's order, starting one below the rule's Times: 10 starts
    // at 9. OnInit matches saved counters to rules by position, so a new rule has to go at the end
    // of the list.
    for (const auto& rule : rules->MustHitCfg)
        info.MustHitLeftTime.push_back(rule.Times - 1);
    if (!rules->GreenerHitInfo.empty())
        info.GreenerHitTime = {rules->GreenerHitInfo.front().Times,
                               rules->GreenerHitInfo.front().GreenerTimes};
    info.TimesInfo = {0, Now()};
    (*poolInfoDic)[ID] = std::move(info);
}

const std::map<int, NoramlDrawCardInfo>& ShopModuleDrawCard::GetPoolInfo() {
    RefreshAllPoolTimesInfo();
    return *poolInfoDic;
}

void ShopModuleDrawCard::RefreshAllPoolTimesInfo() {
    for (const auto* row : LobbyTables().TbShopPoolOpen().DataList())
        RefreshPoolTimesInfo(row->ID);
}

void ShopModuleDrawCard::RefreshPoolTimesInfo(int poolID) {
    const auto it = poolInfoDic->find(poolID);
    // Only the count is cleared. LastGetTime stays on the old day until the next draw, so repeated
    // calls set zero again, which changes nothing.
    if (it != poolInfoDic->end() && ShopModule::IsNewDay(it->second.TimesInfo.LastGetTime))
        it->second.TimesInfo.DailyGetTimes = 0;
}

const GameConfig::Shop::PoolInfo* ShopModuleDrawCard::GetPoolConstant(DrawCardPoolType type) {
    const auto* rules = GameConfig::GetPoolInfo(LobbyTables(), type);
    if (rules == nullptr)
        engine::log::Error("pool kind {} has no rules row", GameConfig::Enum::EnumName(type));
    return rules;
}

int ShopModuleDrawCard::GetADGetCDTime(DrawCardPoolType type) {
    const auto* rules = GetPoolConstant(type);
    return rules == nullptr ? -1 : rules->ADGetCDTime;
}

int ShopModuleDrawCard::GetKeyID(DrawCardPoolType type) {
    const auto* rules = GetPoolConstant(type);
    return rules == nullptr ? 0 : rules->KeyID;
}

int ShopModuleDrawCard::GetPoolIDByType(DrawCardPoolType type) {
    const auto* row = GameConfig::GetPoolOpen(LobbyTables(), type);
    return row == nullptr ? 0 : row->ID;
}

std::string ShopModuleDrawCard::GetPoolNameByType(DrawCardPoolType type) {
    const auto* row = GameConfig::GetPoolOpen(LobbyTables(), type);
    return row == nullptr ? std::string() : row->Desc;
}

NoramlDrawCardInfo* ShopModuleDrawCard::Pool(int poolId) const {
    const auto it = poolInfoDic->find(poolId);
    if (it == poolInfoDic->end())
        return engine::Refuse(nullptr, "pool {} has no state", poolId);
    return &it->second;
}

bool ShopModuleDrawCard::GetByKeyOrDiamonds(int poolId) {
    RefreshAllPoolTimesInfo();
    const NoramlDrawCardInfo* pool = Pool(poolId);
    const auto* rules = pool == nullptr ? nullptr : GetPoolConstant(pool->type);
    // True for a pool without price tiers, even with no key in hand, and otherwise only while a
    // key is owned; false for a pool that lacks state or rules.
    return rules != nullptr && (rules->PriceInfo.empty() || EquipmentHelper::GetPropCount(rules->KeyID) > 0);
}

int ShopModuleDrawCard::DrawCardGive(int poolId, int times) {
    NoramlDrawCardInfo* pool = Pool(poolId);
    if (pool == nullptr)
        return 0;
    GameModule::EquipmentModule& equipment = ModuleCenter::Instance().EquipmentModule();
    int granted = 0;
    for (; granted < times; ++granted) {
        // A draw works on a copy of the pool's state, which replaces the real one only once the
        // piece has been handed out. If the fourth of ten draws fails, the counters stand as after
        // the third and 3 is returned.
        NoramlDrawCardInfo next = *pool;
        const EquipmentGetParam piece = DrawCardNormal(next, 1).front();
        if (piece.ID <= 0 || equipment.GetEquipment(piece, ChangeReason::Normal) != ErrorCode::Success) {
            engine::log::Error("pool {}: draw {} of {} gave nothing; the rest is not drawn", poolId,
                               granted + 1, times);
            break;
        }
        *pool = std::move(next);
    }
    if (granted == 0)
        return 0;
    pool->TimesInfo.DailyGetTimes += granted;
    pool->TimesInfo.LastGetTime = Now();
    curPoolId = poolId;
    ModuleCenter& hub = ModuleCenter::Instance();
    hub.AddDataField(DataFieldName::OpenChest, granted);
    if (pool->type == DrawCardPoolType::EternalPool)
        hub.AddDataField(DataFieldName::OpenStarChest, granted);
    SetDirty();
    return granted;
}

int ShopModuleDrawCard::LeftTimesToday(int poolId) {
    RefreshPoolTimesInfo(poolId);
    const NoramlDrawCardInfo* pool = Pool(poolId);
    const auto* rules = pool == nullptr ? nullptr : GetPoolConstant(pool->type);
    // -1 stands for no limit, but also for a pool without state or rules, so callers must reject
    // those themselves.
    if (rules == nullptr || rules->DailyGetMaxTimes <= 0)
        return -1;
    return std::max(0, rules->DailyGetMaxTimes - pool->TimesInfo.DailyGetTimes);
}

bool ShopModuleDrawCard::WithinDailyLimit(int poolId, int times) {
    const int left = LeftTimesToday(poolId);
    // A batch is taken whole or not at all: with a limit of 50 and 47 drawn, 3 are left and a
    // request for 10 is refused.
    if (left < 0 || times <= left)
        return true;
    ModuleCenter::Instance().ShowMessageTip(MessageTip::ChancesLimit);
    return false;
}

void ShopModuleDrawCard::DrawCardByKey(Routine sucess, Routine failed, int poolId, int times) {
    const NoramlDrawCardInfo* pool = Pool(poolId);
    const int key = pool == nullptr ? 0 : GetKeyID(pool->type);
    // The limit is tested last because it shows a tip; a request without a key item or a positive
    // count fails without one.
    if (key < 1 || times < 1 || !WithinDailyLimit(poolId, times)) {
        if (failed)
            failed();
        return;
    }
    ModuleCenter& hub = ModuleCenter::Instance();
    if (!hub.CostProp(key, times, ChangeReason::DrawCard)) {
        hub.ShowMessageTip(MessageTip::KeyLimit);
        if (failed)
            failed();
        return;
    }
    TrackDraw(poolId, "key", times);
    const int granted = DrawCardGive(poolId, times);
    // Keys were paid for the full batch, one per draw: of 10 with 7 given, 3 come back. With none
    // given all of them return and failed runs.
    if (granted < times)
        hub.AddProp(key, times - granted);
    const Routine& end = granted > 0 ? sucess : failed;
    if (end)
        end();
}

void ShopModuleDrawCard::DrawCardByDiamonds(Routine sucess, Routine failed, int poolId, int priceRank) {
    const NoramlDrawCardInfo* pool = Pool(poolId);
    const auto* rules = pool == nullptr ? nullptr : GetPoolConstant(pool->type);
    // The order of the checks matters: the rank must be valid before PriceInfo is indexed, and
    // Times must be at least 1 because the refund below divides by it.
    if (rules == nullptr || priceRank < 0 || priceRank >= static_cast<int>(rules->PriceInfo.size()) ||
        rules->PriceInfo[priceRank].Times < 1 ||
        !WithinDailyLimit(poolId, rules->PriceInfo[priceRank].Times)) {
        if (failed)
            failed();
        return;
    }
    const auto& tier = rules->PriceInfo[priceRank];
    ModuleCenter& hub = ModuleCenter::Instance();
    if (!hub.EnoughProp(tier.CostID, tier.CostCount) ||
        !hub.CostProp(tier.CostID, tier.CostCount, ChangeReason::DrawCard)) {
        ShopModule::ShowCurrencyLimitTip(tier.CostID);
        if (failed)
            failed();
        return;
    }
    TrackDraw(poolId, "Diamond", tier.Times);
    const int granted = DrawCardGive(poolId, tier.Times);
    // What was not drawn is paid back; the kept share is rounded down in the player's favour.
    const auto kept = static_cast<int>(std::int64_t{tier.CostCount} * granted / tier.Times);
    // For a tier of 3 draws at 100 with 1 given, kept is 33 and 67 go back; with none given, kept
    // is 0 and the whole price returns. The 64-bit product above keeps a large price from
    // overflowing before the division.
    if (kept < tier.CostCount)
        hub.AddProp(tier.CostID, tier.CostCount - kept);
    const Routine& end = granted > 0 ? sucess : failed;
    if (end)
        end();
}

std::optional<double> ShopModuleDrawCard::AdDrawWait(const NoramlDrawCardInfo& pool) {
    const int hours = GetADGetCDTime(pool.type);
    if (hours < 0)
        return std::nullopt;
    // Zero or less means ready. With an 8-hour cooldown and the last ad draw 5 hours ago the
    // result is 10800 seconds.
    return SecondsBetween(Now(), pool.LastADGetTime.AddSeconds(kSecondsPerHour * hours));
}

bool ShopModuleDrawCard::ADGetBoxAvailable(DrawCardPoolType type) {
    RefreshAllPoolTimesInfo();
    const auto it = poolInfoDic->find(GetPoolIDByType(type));
    // A pool without an ad draw has no wait; reading that as 1.0 makes it unavailable instead of
    // ready.
    return it != poolInfoDic->end() && AdDrawWait(it->second).value_or(1.0) <= 0.0;
}

bool ShopModuleDrawCard::DrawCardByAD(int poolID) {
    NoramlDrawCardInfo* pool = Pool(poolID);
    if (pool == nullptr || AdDrawWait(*pool).value_or(1.0) > 0.0)
        return false;
    if (DrawCardGive(poolID, 1) == 0)
        return false;
    pool->LastADGetTime = Now();
    ModuleCenter& hub = ModuleCenter::Instance();
    if (const auto* rules = GetPoolConstant(pool->type); rules != nullptr && !rules->PriceInfo.empty())
        hub.AddProp(rules->PriceInfo.front().GiftsID, rules->PriceInfo.front().GiftsCount, PropQuality::White,
                    ChangeReason::Normal);
    if (pool->type == DrawCardPoolType::GreenPool)
        hub.AddDataField(DataFieldName::ADGetGreenPool, 1.0);
    else if (pool->type == DrawCardPoolType::PurplePool)
        hub.AddDataField(DataFieldName::ADGetPurplePool, 1.0);
    // DrawCardGive already called SetDirty, but before LastADGetTime was set; this second call
    // lets the badge see the new cooldown and time its next look by it.
    SetDirty();
    return true;
}

ShopRedState ShopModuleDrawCard::UpdateRedState() const {
    ShopRedState shop;
    for (const auto& [poolId, pool] : *poolInfoDic) {
        // Looked up directly and not through GetPoolConstant, which would log an error on each
        // badge pass for a pool without rules.
        const auto* rules = GameConfig::GetPoolInfo(LobbyTables(), pool.type);
        if (rules == nullptr)
            continue;
        const bool keyDraw = rules->KeyID >= 1 && EquipmentHelper::GetPropCount(rules->KeyID) > 0;
        // Only the green and purple pools have an ad button to take their ad draw.
        const bool adButton =
            pool.type == DrawCardPoolType::GreenPool || pool.type == DrawCardPoolType::PurplePool;
        // A wait feeds only one side of the result: zero or less makes the pool claimable, above
        // zero it becomes the next moment to look again.
        const std::optional<double> wait = adButton ? AdDrawWait(pool) : std::nullopt;
        shop.Add({.claimable = keyDraw || (wait && *wait <= 0.0),
                  .nextInSeconds = wait && *wait > 0.0 ? wait : std::nullopt});
    }
    return shop;
}

std::vector<PoolContentShowInfo> ShopModuleDrawCard::GetPoolContentInfos(DrawCardPoolType type) {
    std::vector<PoolContentShowInfo> groups;
    const auto* content = GameConfig::GetPoolContent(LobbyTables(), type);
    const auto* qualities = CardDrawAlgorithm::GetQualityWeight(type);
    if (content == nullptr || qualities == nullptr)
        return groups;
    // Each group's row by its weight id; -1 for a group left out.
    std::vector<std::pair<int, int>> rowOf;
    // Groups appear in the order in which their weight id is first met: ids 2, 1, 2 give two
    // groups, the first of them with two pieces.
    for (const auto& entry : content->PoolContentInfo) {
        const auto known = std::ranges::find(rowOf, entry.QualityWeightID, &std::pair<int, int>::first);
        if (known != rowOf.end()) {
            if (known->second >= 0)
                groups[static_cast<std::size_t>(known->second)].Ids.push_back(entry.EquipmentID);
            continue;
        }
        const auto weight =
            std::ranges::find(*qualities, entry.QualityWeightID, &PoolQualityWeight::WeightID);
        if (weight == qualities->end()) {
            // Without its quality entry the group has no quality or chance to show.
            engine::log::Warning("pool type {}: content group {} has no quality entry; not shown",
                                 static_cast<int>(type), entry.QualityWeightID);
            // Remembering the group as left out keeps the warning to one per group, however many
            // pieces name it.
            rowOf.emplace_back(entry.QualityWeightID, -1);
            continue;
        }
        rowOf.emplace_back(entry.QualityWeightID, static_cast<int>(groups.size()));
        groups.push_back({{entry.EquipmentID}, weight->Type, weight->Quality, weight->Probability});
    }
    return groups;
}

std::vector<int> ShopModuleDrawCard::GetSEquipmentIDs() {
    return ShowPropMgr::GetSEquipmentIDs();
}

} // namespace GameModule
