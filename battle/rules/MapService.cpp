/*
 * Sets up the battle map and what appears on it. OnInit picks the map row from the battle type and
 * chapter, OnNew or OnLoad provides the seed and timeline time, and OnStart seeds the random
 * generators before it loads the map, builds the drop units and starts the timeline. After that,
 * MonsterDrop rolls items from those units and AutoGen adds items and box monsters at intervals.
 * The position helpers keep points inside the map or the fence, and most of them cope with a map
 * that has no component.
 */
#include "battle/rules/MapService.h"

#include "battle/bridge/Attributes.h"
#include "battle/bridge/SavedFields.h"
#include "battle/rules/GlobalService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/TimelineClips.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/map/MapComponent.h"
#include "config/battle/MapTables.h"
#include "config/lobby/ChapterTables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"
#include "shell/math/MathHelper.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <exception>

using GameConfig::Enum::AttributeGlobal;
using GameConfig::Enum::MonsterType;
using GameConfig::Struct::DropInfo;

namespace {

// The fallback applies only when the service or its attribute set is missing; otherwise the
// attribute's own value is returned, even if it is 0.
float Global(AttributeGlobal id, float fallback) {
    const GameService* service = GameMgr::Instance().Service();
    const GlobalService* global = service != nullptr ? service->GetService<GlobalService>() : nullptr;
    return global != nullptr && global->attributes ? global->attributes->GetValue(id) : fallback;
}

// The ids of the drop rows that exist; a dangling one is logged and skipped.
std::vector<const GameConfig::Internal::DropCfg*> DropRows(const std::vector<std::int32_t>& ids) {
    std::vector<const GameConfig::Internal::DropCfg*> rows;
    const auto& table = ConfigMgr::Instance().Tables().InDrop();
    for (int id : ids) {
        if (const auto* row = table.GetOrDefault(id))
            rows.push_back(row);
        else
            engine::log::Error("map drop: no InDrop row {}", id);
    }
    return rows;
}

// Stores pointers into the config rows rather than copies, so the tables must stay loaded and
// unmoved for as long as a drop unit holds them.
void Append(std::vector<const DropInfo*>& to, const std::vector<DropInfo>& from) {
    for (const DropInfo& info : from)
        to.push_back(&info);
}

} // namespace

// Picks by running sum. With weights 1 and 3 the total is 4; a draw of 0.5 gives r = 2, the first
// sum 1 falls short and the second, 4, reaches it. The first entry is returned if no sum reaches
// r.
const DropInfo* MapService::WeightedPick(const std::vector<const DropInfo*>& entries,
                                         XorShiftRandom& random) {
    if (entries.empty())
        return nullptr;
    double total = 0.0;
    for (const DropInfo* entry : entries)
        total += entry->Weight;
    // An empty list has returned by now without using a draw, so the contents of the lists affect
    // the later random sequence.
    const double r = random.NextDouble() * total;
    double sum = 0.0;
    for (const DropInfo* entry : entries) {
        sum += entry->Weight;
        if (sum >= r)
            return entry;
    }
    return entries.front();
}

// Takes all fixed entries, one pick from each random list and at most one talent pick. Two fixed
// entries, three lists and a filled talent list give six drops.
MapService::Roll MapService::DropUnit::Get(XorShiftRandom& random) const {
    Roll roll;
    for (const DropInfo* entry : must)
        roll.push_back({entry->ID, entry->Count});
    for (const auto& list : randoms) {
        if (const DropInfo* pick = WeightedPick(list, random))
            roll.push_back({pick->ID, pick->Count});
    }
    if (const DropInfo* pick = WeightedPick(talent, random))
        roll.push_back({pick->ID, pick->Count});
    return roll;
}

// Hands out the prepared rolls in a circle, so a pool of 3 gives 0, 1, 2, 0 and uses no random
// numbers. A unit without a pool is rolled afresh on each call.
MapService::Roll MapService::DropUnit::GetPool(XorShiftRandom& random) {
    if (!dropPool || dropPool->empty())
        return Get(random);
    const Roll& roll = (*dropPool)[static_cast<std::size_t>(poolIndex) % dropPool->size()];
    poolIndex = (poolIndex + 1) % static_cast<int>(dropPool->size());
    return roll;
}

void MapService::DropUnit::Clear() {
    must.clear();
    randoms.clear();
    talent.clear();
}

std::string MapService::UserData::ToJson() const {
    return nlohmann::json{{"time", time}, {"seed", seed}}.dump();
}

// A missing key keeps its default, but a key with a wrong type or range refuses the whole record.
std::optional<MapService::UserData> MapService::UserData::FromJson(const std::string& text) {
    const engine::Result<nlohmann::json> parsed = SavedFields::ParseObject(text);
    if (!parsed)
        return std::nullopt;
    const nlohmann::json& json = *parsed;
    UserData data;
    if (const auto time = json.find("time"); time != json.end()) {
        // The finite test is needed besides the range, because NaN would pass both comparisons.
        if (!time->is_number() || !std::isfinite(time->get<double>()) || time->get<double>() < 0.0 ||
            time->get<double>() > engine::TimelineAsset::kMaxDuration)
            return std::nullopt;
        data.time = time->get<double>();
    }
    if (const auto seed = json.find("seed"); seed != json.end()) {
        // A fraction such as 1.5 is refused. The range is checked at 64 bits, so 3000000000 is
        // rejected instead of being wrapped when narrowed to int.
        if (!seed->is_number_integer() || seed->get<std::int64_t>() < INT32_MIN ||
            seed->get<std::int64_t>() > INT32_MAX)
            return std::nullopt;
        data.seed = seed->get<int>();
    }
    data.seed = NonZeroSeed(data.seed);
    return data;
}

// A xorshift generator with an all-zero state yields only zeros, so seed 0 is swapped for a fixed
// replacement.
int MapService::NonZeroSeed(int seed) {
    return seed != 0 ? seed : static_cast<int>(XorShiftRandom::ZeroSeedReplacement);
}

// Battle types other than the two handled here, and unknown chapters, look up map 0. If that row
// is absent too, config stays null, the lobby is requested, and later steps such as OnStart and
// AutoGen test for it.
void MapService::OnInit() {
    const GameService* service = GameMgr::Instance().Service();
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    const AttributeBridge::BattleEchoInfo echo =
        service != nullptr ? service->OutSideAttributeInfo().EchoInfo : AttributeBridge::BattleEchoInfo{};
    int mapId = 0;
    if (echo.Type == AttributeBridge::BattleType::MainLine) {
        if (const auto* chapter = tables.TbChapterMain().GetOrDefault(echo.Chapter))
            mapId = chapter->MapID;
    } else if (echo.Type == AttributeBridge::BattleType::Challenge) {
        if (const auto* challenge = tables.TbChallenge().GetOrDefault(echo.Chapter))
            mapId = challenge->MapID;
    }
    config = tables.InMap().GetOrDefault(mapId);
    if (config == nullptr) {
        engine::log::Error("battle of type {} for chapter {} has no map; leaving the battle",
                           static_cast<int>(echo.Type), echo.Chapter);
        engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                          GameDefine::GameEntryDefine::Lobby);
    }
}

void MapService::OnNew() {
    // Also after a refused resume record, part of which may already have been read.
    userData = UserData{};
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // Keeps the low 32 bits of the clock, the part that changes fastest, so that battles started
    // close together get different seeds.
    userData.seed = NonZeroSeed(static_cast<int>(static_cast<std::uint32_t>(ticks)));
    isNew = true;
}

// The record is parsed into a separate object, so a refused text leaves userData as it was.
bool MapService::OnLoad(const std::string& text) {
    std::optional<UserData> data = UserData::FromJson(text);
    if (!data)
        return false;
    userData = *data;
    return true;
}

// Only the timeline time is refreshed. The seed saved is the starting one, not the generator's
// current state, so a loaded battle begins its random sequence anew.
std::string MapService::OnSave() {
    userData.time = director.Time();
    return userData.ToJson();
}

void MapService::OnStart() {
    userData.seed = NonZeroSeed(userData.seed);
    // Both generators must be seeded before LoadMap, which already draws from them for the drop
    // pools and the initial items.
    MathHelper::random.InitState(static_cast<std::uint32_t>(userData.seed));
    engine::Random::InitState(static_cast<std::uint32_t>(userData.seed));
    if (config == nullptr)
        return;
    LoadMap();
    const GameService* service = GameMgr::Instance().Service();
    const HeroService* hero = service != nullptr ? service->GetService<HeroService>() : nullptr;
    if (service == nullptr || hero == nullptr)
        return;
    const auto& table = ConfigMgr::Instance().Tables().InMapEffect();
    // Runs after LoadMap, so the effects find the map in place. An unknown id is logged and the
    // remaining ones are still applied.
    for (int id : service->OutSideAttributeInfo().ExtraEntryArr) {
        const auto* row = table.GetOrDefault(id);
        if (row == nullptr) {
            engine::log::Error("map effects: no InMapEffect row {}", id);
            continue;
        }
        for (const auto& effect : row->Effects)
            GameMgr::Instance().CreateEffect(effect, hero->heroEntity, hero->heroEntity, hero->heroEntity,
                                             1.0f, {});
    }
}

void MapService::OnDestroy() {
    for (DropUnit* unit :
         {&normalDrop, &seniorDrop, &eliteDrop, &boss1Drop, &boss2Drop, &boss3Drop, &itemsDrop})
        unit->Clear();
    // There may be no object, for instance when the template was not found.
    if (engine::SceneObject* object = mapObject.Get())
        object->Destroy();
}

// Expects a non-null config, which OnStart checks. A missing template is only logged: component
// stays unset, while the drop units and the timeline are still prepared.
void MapService::LoadMap() {
    const std::string path = "Map/" + config->ResourceID;
    if (auto made = engine::Assets::Instance().LoadTemplate(path)) {
        engine::SceneObject* object = engine::Scene::Main().Instantiate(*made);
        mapObject = object;
        component = object->GetComponent<MapComponent>();
        if (component == nullptr)
            engine::log::Error("battle map {} has no MapComponent", path);
        GameMgr::Instance().AddGameObject({0.0f, 0.0f}, object, 0, false);
    } else {
        engine::log::Error("battle map: the template {} is missing", path);
    }
    // Pooled units roll their whole pool here, so reordering these two calls changes the drops for
    // a given seed. The units that follow are rolled at each drop.
    normalDrop = MakeUnit(config->DropNormal, true);
    seniorDrop = MakeUnit(config->DropSenior, true);
    eliteDrop = MakeUnit(config->DropElite, false);
    boss1Drop = MakeUnit(config->DropBoss1, false);
    boss2Drop = MakeUnit(config->DropBoss2, false);
    boss3Drop = MakeUnit(config->DropBoss3, false);
    itemsDrop = MakeUnit(config->DropItems, false);

    director.SetAsset(engine::TimelineAsset::Load(config->TimeLineResourceID), TimelineClips::Maker(*this));
    // The time is set after the asset and before Play, so a loaded battle continues from its saved
    // moment.
    director.SetTime(userData.time);
    GenInitItems();
    director.Play();
}

MapService::DropUnit MapService::MakeUnit(const std::vector<std::int32_t>& dropIds, bool pooled) const {
    DropUnit unit;
    // The switches are read once, as the unit is built; a later change of these attributes does
    // not alter existing units.
    const bool drawing = Global(AttributeGlobal::PRE_DROP_DRAWING, 0.0f) > 0.0f;
    const bool coin = Global(AttributeGlobal::PRE_DROP_COIN, 0.0f) > 0.0f;
    const bool equip = Global(AttributeGlobal::PRE_DROP_EQUIP, 0.0f) > 0.0f;
    const bool box = Global(AttributeGlobal::PRE_BOX_DROP, 0.0f) > 0.0f;
    for (const auto* row : DropRows(dropIds)) {
        Append(unit.must, row->Must);
        // Each round gets its own copy of the list, so the picks are independent and may repeat.
        // RandomTims of 3 with five entries gives three lists of five and three draws.
        for (int i = 0; i < row->RandomTims; ++i) {
            std::vector<const DropInfo*> list;
            Append(list, row->Randoms);
            unit.randoms.push_back(std::move(list));
        }
        if (drawing)
            Append(unit.talent, row->TanlentDraw);
        if (coin)
            Append(unit.talent, row->TanlentCoin);
        if (equip)
            Append(unit.talent, row->TalentEquip);
        if (box)
            Append(unit.talent, row->TalentBox);
        // Added whatever the switches say, so these entries share the total weight. If they weigh
        // 3 and the enabled ones 1, an enabled entry comes up one time in four.
        Append(unit.talent, row->TalentNull);
    }
    // The lists must be complete by now, because Get reads them for each roll stored in the pool.
    if (pooled) {
        unit.dropPool.emplace();
        for (int i = 0; i < kPoolSize; ++i)
            unit.dropPool->push_back(unit.Get(MathHelper::random));
    }
    return unit;
}

void MapService::GenInitItems() {
    const auto& ids = config->InitItems;
    // The count and range arrays run parallel to the ids but may be shorter. A missing count means
    // no items, and a missing range puts them all at the origin before the bounds fix.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int count = i < config->ItemCont.size() ? config->ItemCont[i] : 0;
        const float range = i < config->ItemRnage.size() ? config->ItemRnage[i] : 0.0f;
        for (int n = 0; n < count; ++n) {
            glm::vec2 position = range * engine::Random::InsideUnitCircle();
            PositionFix(position, glm::vec2(0.1f));
            GameMgr::Instance().CreateItem(position, ids[i]);
        }
    }
}

// NORMAL and RUSH share one unit and therefore one pool position, so a drop from either moves the
// other along. Types not listed return null and drop nothing.
MapService::DropUnit* MapService::UnitOf(MonsterType type) {
    switch (type) {
    case MonsterType::NORMAL:
    case MonsterType::RUSH:
        return &normalDrop;
    case MonsterType::BOX:
        return &itemsDrop;
    case MonsterType::ADVANCED:
        return &seniorDrop;
    case MonsterType::ELITE:
        return &eliteDrop;
    case MonsterType::BOSS1:
        return &boss1Drop;
    case MonsterType::BOSS2:
        return &boss2Drop;
    case MonsterType::BOSS3:
        return &boss3Drop;
    default:
        return nullptr;
    }
}

void MapService::MonsterDrop(glm::vec2 position, MonsterType type) {
    DropUnit* unit = UnitOf(type);
    if (unit == nullptr)
        return;
    bool first = true;
    glm::vec2 at = position;
    for (const Drop& drop : unit->GetPool(MathHelper::random)) {
        // A roll may contain entries that stand for no item; they are skipped and do not shift the
        // position.
        if (drop.id <= 0 || drop.count <= 0)
            continue;
        for (int n = 0; n < drop.count; ++n) {
            // The offset is added to the previous item's place, not to the original position, so
            // items form a wandering trail. With three items the third can lie up to 3 units away.
            if (!first)
                at += engine::Random::InsideUnitCircle() * 1.5f;
            first = false;
            PositionFix(at, glm::vec2(0.1f));
            GameMgr::Instance().DropItem(at, drop.id);
        }
    }
}

glm::vec2 MapService::RandomMapPosition(float share) const {
    // Drawn in separate statements because the evaluation order of constructor arguments is not
    // fixed, and a seed should give the same x and y everywhere.
    const float a = MathHelper::random.NextFloat();
    const float b = MathHelper::random.NextFloat();
    const glm::vec2 centre = component != nullptr ? component->Position() : glm::vec2(0.0f);
    const glm::vec2 size = component != nullptr ? component->BoundSize() : glm::vec2(0.0f);
    // Maps the draws from 0..1 to -1..1 and scales by half the map size. With centre (0, 0), size
    // (20, 10), share 0.9 and draws 0.75 and 0.5, the result is (4.5, 0).
    return centre + glm::vec2(2.0f * a - 1.0f, 2.0f * b - 1.0f) * size * 0.5f * share;
}

void MapService::AutoGen() {
    if (config == nullptr)
        return;
    GameMgr& mgr = GameMgr::Instance();
    genInterval += GameStatus::DeltaTime();
    if (genInterval > config->RandomItemInterval) {
        // Starts again from zero, so time beyond the interval is dropped, not carried over.
        genInterval = 0.0f;
        if (exp_item_count < config->MaxRandomExpCount) {
            const float u = MathHelper::random.NextFloat();
            // The attribute acts as a probability: 0.3 lets a draw of 0.2 through and stops 0.5.
            // Without the attribute set the fallback of 1 lets each draw pass.
            if (Global(AttributeGlobal::PRE_GEN_BOX, 1.0f) >= u) {
                const int item = mgr.CreateItem(RandomMapPosition(0.9f), EXP_ITEM_ID);
                if (item >= 0) {
                    exp_item_count += 1;
                    // The handler lowers the count when the item is removed, so the cap limits
                    // items present at once, not the number ever made. It captures this, so the
                    // service must outlive the handler.
                    mgr.Pool().RemovePool->Add(item).AddHandler([this] { exp_item_count -= 1; });
                    mgr.Pool().MapClampPool->Add(item);
                }
            }
        }
        // Checked separately from the items above, so one interval can produce both an item and a
        // monster.
        if (box_monster_count < config->MaxRandomBoxCount) {
            // A box monster whose kind has no behaviour is not made, and does not count.
            const int monster = mgr.CreateMonster(RandomMapPosition(0.8f), BOX_MONSTER_ID, {});
            if (monster >= 0) {
                box_monster_count += 1;
                mgr.Pool().RemovePool->Add(monster).AddHandler([this] { box_monster_count -= 1; });
                mgr.Pool().MapClampPool->Add(monster);
            }
        }
    }
    // Placed for a new battle only. The count is raised whether or not the item was made, so the
    // attempt is not repeated each frame.
    if (box_item_count <= 0 && config->HasLuckyCoin && isNew) {
        box_item_count += 1;
        mgr.CreateItem({0.0f, 4.0f}, BOX_ITEM_ID);
    }
}

// Ranks start at 1, so rank 1 reads Gold[0] and, with three entries, rank 3 reads Gold[2]. Rank 0,
// rank 4 or an unknown chapter is logged and yields 0.
int MapService::GetChapterCoin(int rank) const {
    const GameService* service = GameMgr::Instance().Service();
    const int chapter = service != nullptr ? service->OutSideAttributeInfo().EchoInfo.Chapter : 0;
    const auto* row = ConfigMgr::Instance().Tables().TbChapterMain().GetOrDefault(chapter);
    if (row == nullptr || rank < 1 || rank > static_cast<int>(row->Gold.size())) {
        engine::log::Error("chapter coin: no rank {} for chapter {}", rank, chapter);
        return 0;
    }
    return row->Gold[static_cast<std::size_t>(rank - 1)];
}

// Without a map component there are no bounds, and the position is left unchanged.
void MapService::PositionFix(glm::vec2& position, glm::vec2 size) const {
    if (component != nullptr)
        PositionFix(position, size, glm::vec2(0.0f), component->Bounds());
}

void MapService::PositionFix(glm::vec2& position, glm::vec2 size, glm::vec2 offset,
                             const BroadPhasePhysic2D::AABBStruct& bounds) const {
    // The map type comes from the loaded map even when the caller passes its own bounds. Without a
    // map nothing is clamped.
    const MapComponent::MapType type =
        component != nullptr ? component->Type() : MapComponent::MapType::SlicedFull;
    if (type == MapComponent::MapType::SlicedFull)
        return;
    constexpr float e = MathHelper::EPSILON;
    // The size counts as a half extent. With max 10, half 0.1 and no offset, 12 becomes 9.9 less
    // epsilon, which keeps the edge strictly inside. The min test runs second, so it wins if the
    // bounds are narrower than the body.
    auto clamp = [e](float& v, float half, float off, float min, float max) {
        if (v + half + off > max)
            v = max - half - e - off;
        if (v - half + off < min)
            v = min + half + e - off;
    };
    clamp(position.x, size.x, offset.x, bounds.Min.x, bounds.Max.x);
    // Only Fixed maps limit y; the other types that get this far are clamped in x alone.
    if (type == MapComponent::MapType::Fixed)
        clamp(position.y, size.y, offset.y, bounds.Min.y, bounds.Max.y);
}

bool MapService::OutOfBounds(glm::vec2 position) const {
    return component != nullptr && component->OutOfBounds(position);
}

// Types other than the two listed give the hero's position, which falls back to the origin when
// there is no hero service.
glm::vec2 MapService::GetCenterPosition(PositionType type) const {
    const glm::vec2 centre = component != nullptr ? component->Position() : glm::vec2(0.0f);
    const GameService* service = GameMgr::Instance().Service();
    const HeroService* hero = service != nullptr ? service->GetService<HeroService>() : nullptr;
    const glm::vec2 heroAt = hero != nullptr ? hero->heroPosition : glm::vec2(0.0f);
    switch (type) {
    case PositionType::MAP_X_Y:
        return centre;
    case PositionType::MAP_X_HERO_Y:
        return {centre.x, heroAt.y};
    default:
        return heroAt;
    }
}

// For Rect the size holds half extents, for Circle its x is the radius. A new call replaces the
// previous fence.
void MapService::SetAirBounds(FenceShape shape, glm::vec2 size, glm::vec2 position) {
    airShape = shape;
    airSize = size;
    airPosition = position;
    hasAirBounds = true;
}

void MapService::FixAirBoundsPosition(glm::vec2& position) const {
    if (!hasAirBounds)
        return;
    if (airShape == FenceShape::Rect) {
        // With centre 0 and half 8, a value of 9 becomes 7.5 and -9 becomes -7.5, while 7.8 is
        // still inside and stays.
        auto confine = [](float& v, float centre, float half) {
            if (v > centre + half)
                v = centre + half - 0.5f;
            else if (v < centre - half)
                v = centre - half + 0.5f;
        };
        confine(position.x, airPosition.x, airSize.x);
        confine(position.y, airPosition.y, airSize.y);
    } else if (airShape == FenceShape::Circle) {
        // With radius 5 and a gap of (6, 8), the distance is 10 and the point moves to (2.7, 3.6)
        // from the centre. A radius below 0.5 is held at 0, so the point lands on the centre
        // instead of crossing to the far side.
        const float r = airSize.x;
        const glm::vec2 gap = position - airPosition;
        const float distanceSqr = glm::dot(gap, gap);
        // Back inside, 0.5 within the rim, like the rectangle.
        if (distanceSqr > r * r)
            position = airPosition + gap / std::sqrt(distanceSqr) * std::max(r - 0.5f, 0.0f);
    }
}

// Names must match exactly, and the first of any duplicates wins. An unknown name or a missing
// config is logged and returns an empty optional, so no id value has to mean failure.
std::optional<int> MapService::MonsterId(std::string_view name) const {
    if (config != nullptr) {
        for (const auto& group : config->MonsterGroups) {
            if (group.Name == name)
                return group.ID;
        }
    }
    engine::log::Error("未找到{}的配置，请检查MonsterGroups中是否包含!", name);
    return std::nullopt;
}

// The prefix test is case-sensitive and keeps the config order. With no config the list is simply
// empty.
std::vector<std::string> MapService::ExtraBossNames() const {
    std::vector<std::string> names;
    if (config != nullptr) {
        for (const auto& group : config->MonsterGroups) {
            if (group.Name.starts_with("BOSS"))
                names.push_back(group.Name);
        }
    }
    return names;
}
