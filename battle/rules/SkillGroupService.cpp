/*
 * Decides which skill groups a battle can offer and what taking one does to the hero. The pool is
 * built from the table and the weapon's group, or comes whole from a stored record; OnStart then
 * shuffles a fresh pool and sets its weights. Selector filters the pool through IsGroupActive and
 * draws offers, and Select grants the next level, updates the counts and shifts weights for later
 * draws. The pool owns the units; held lists and offers are raw pointers into it and must not
 * outlive them.
 */
#include "battle/rules/SkillGroupService.h"

#include "battle/bridge/SavedFields.h"
#include "battle/rules/MapService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "config/battle/SkillTables.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"
#include "shell/math/MathHelper.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

using GameConfig::Enum::SkillGroupType;
using Unit = SkillGroupService::Unit;
using Units = SkillGroupService::Units;

namespace {

constexpr int kWeaponGroupWeight = 100;
// Bound of the draw in ApplyRule. The rule takes effect when the draw is below its Prop value, so
// a Prop of 0 never does.
constexpr int kRuleDraw = 99;
// At this count of normal groups, or of passive ones, that kind stops admitting new groups without
// conditions.
constexpr int kMaxHeldOfAKind = 6;
constexpr int kFewActive = 2;

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The skill group of the battle's weapon. A record without a weapon (0) has the default weapon, the
// first InWeapon row; a weapon without a row is logged and gets the default too.
int WeaponGroupID() {
    const auto& weapons = ConfigMgr::Instance().Tables().InWeapon();
    const GameService* service = GameMgr::Instance().Service();
    const int id = service != nullptr ? service->OutSideAttributeInfo().WeaponsID : 0;
    if (const auto* row = weapons.GetOrDefault(id)) {
        return row->SkilGroup;
    }
    if (weapons.DataList().empty()) {
        engine::log::Error("no InWeapon row: the hero starts without a weapon");
        return 0;
    }
    if (id != 0) {
        engine::log::Error("weapon {}: no such row in InWeapon; the hero takes the default weapon", id);
    }
    return weapons.DataList().front()->SkilGroup;
}

bool IsChallenge() {
    const GameService* service = GameMgr::Instance().Service();
    return service != nullptr &&
           service->OutSideAttributeInfo().EchoInfo.Type == AttributeBridge::BattleType::Challenge;
}

const GameConfig::Internal::InSkillRulesCfg* RuleRow(int id) {
    const auto* row = ConfigMgr::Instance().Tables().InSkillRules().GetOrDefault(id);
    if (row == nullptr) {
        engine::log::Error("skill rule {}: no such row in InSkillRules; weights stay as they are", id);
    }
    return row;
}

std::unique_ptr<Unit> NewUnit(int groupID, int weight) {
    auto unit = std::make_unique<Unit>();
    unit->GroupID = groupID;
    unit->Weight = weight;
    return unit;
}

} // namespace

// Looks the row up anew at each call, so a unit whose group has no row logs an error for every
// query that comes through here.
const GameConfig::Internal::SkillGroupCfg* Unit::Config() const {
    const auto* row = ConfigMgr::Instance().Tables().InSkillGroup().GetOrDefault(GroupID);
    if (row == nullptr) {
        engine::log::Error("skill group {}: no such row in InSkillGroup", GroupID);
    }
    return row;
}

bool Unit::HasCondition() const {
    const auto* row = Config();
    return row != nullptr && (!row->RemoveID.empty() || !row->RequireID.empty());
}

int Unit::GetSkillID() const {
    const auto* row = Config();
    return row != nullptr && Index >= 0 && Index < Length() ? row->Group[static_cast<size_t>(Index)] : 0;
}

int Unit::GetGroupID() const {
    const auto* row = Config();
    return row != nullptr ? row->ID : 0;
}

bool Unit::HasSkill(int id) const {
    const auto* row = Config();
    return row != nullptr && (Contains(row->Group, id) || Contains(row->Statisics, id));
}

// Type is a set of bits, so one group can answer true for several kinds.
bool Unit::HasType(SkillGroupType bit) const {
    const auto* row = Config();
    return row != nullptr && (static_cast<int>(row->Type) & static_cast<int>(bit)) != 0;
}

int Unit::Length() const {
    const auto* row = Config();
    return row != nullptr ? static_cast<int>(row->Group.size()) : 0;
}

// The keys must stay spelled as FromJson reads them, nolrmalCount included. The current offers and
// the fresh flag are not stored.
std::string SkillGroupService::UserData::ToJson() const {
    nlohmann::ordered_json units = nlohmann::ordered_json::array();
    for (const auto& unit : pool) {
        units.push_back({{"Weight", unit->Weight},
                         {"Index", unit->Index},
                         {"Next", unit->Next},
                         {"GroupID", unit->GroupID},
                         {"IsStore", unit->IsStore},
                         {"IsDirty", unit->IsDirty}});
    }
    const nlohmann::ordered_json json{{"pool", units},
                                      {"nolrmalCount", nolrmalCount},
                                      {"passiveCount", passiveCount},
                                      {"skillRuleID", skillRuleID}};
    return json.dump();
}

// All or nothing: the record is built in a local UserData and a failed check returns null, so the
// service's own pool is never left half loaded.
std::optional<SkillGroupService::UserData> SkillGroupService::UserData::FromJson(const std::string& text) {
    const engine::Result<nlohmann::json> parsed = SavedFields::ParseObject(text);
    if (!parsed) {
        return std::nullopt;
    }
    const nlohmann::json& json = *parsed;
    UserData data;
    if (!SavedFields::ReadInt(json, "nolrmalCount", data.nolrmalCount) ||
        !SavedFields::ReadInt(json, "passiveCount", data.passiveCount) ||
        !SavedFields::ReadInt(json, "skillRuleID", data.skillRuleID)) {
        return std::nullopt;
    }
    if (data.skillRuleID != 0 &&
        ConfigMgr::Instance().Tables().InSkillRules().GetOrDefault(data.skillRuleID) == nullptr) {
        return std::nullopt;
    }
    const auto units = json.find("pool");
    if (units == json.end() || !units->is_array() || units->size() > SavedFields::MaxEntries) {
        return std::nullopt;
    }
    const auto& groups = ConfigMgr::Instance().Tables().InSkillGroup();
    std::set<int> seen;
    for (const nlohmann::json& entry : *units) {
        auto unit = std::make_unique<Unit>();
        // Weight and GroupID accept any int: a weight of 0 or less just keeps the unit out of the
        // drawn offers, and the row lookup below judges the group.
        if (!entry.is_object() ||
            !SavedFields::ReadInt(entry, "Weight", unit->Weight, std::numeric_limits<int>::min()) ||
            !SavedFields::ReadInt(entry, "Index", unit->Index) ||
            !SavedFields::ReadInt(entry, "Next", unit->Next) ||
            !SavedFields::ReadInt(entry, "GroupID", unit->GroupID, std::numeric_limits<int>::min()) ||
            !SavedFields::ReadBool(entry, "IsStore", unit->IsStore) ||
            !SavedFields::ReadBool(entry, "IsDirty", unit->IsDirty)) {
            return std::nullopt;
        }
        const auto* row = groups.GetOrDefault(unit->GroupID);
        if (row == nullptr || !seen.insert(unit->GroupID).second) {
            return std::nullopt;
        }
        const int length = static_cast<int>(row->Group.size());
        // Index names a level and must lie inside the list, while Next may equal its length, which
        // is how a finished group is stored. With 5 levels, Index 4 and Next 5 pass; Index 5 or
        // Next 6 does not.
        if (unit->Index >= length || unit->Next > length) {
            return std::nullopt;
        }
        data.pool.push_back(std::move(unit));
    }
    return data;
}

SkillGroupService::SkillGroupService() {
    Reset();
}

// The offers go together with the pool because they point at the units being freed.
void SkillGroupService::Reset() {
    userData = UserData{};
    selector.clear();
    for (const auto* row : ConfigMgr::Instance().Tables().InSkillGroup().DataList()) {
        if (row->Weight > 0) {
            userData.pool.push_back(NewUnit(row->ID, row->Weight));
        }
    }
}

void SkillGroupService::OnNew() {
    // A stored pool given up after it loaded leaves none of its skills on the hero.
    StoreSkill();
    // Must follow StoreSkill, which finds the skills to take off through the held units freed
    // here.
    Reset();
    const int weaponGroup = WeaponGroupID();
    if (ConfigMgr::Instance().Tables().InSkillGroup().GetOrDefault(weaponGroup) != nullptr) {
        userData.pool.push_back(NewUnit(weaponGroup, kWeaponGroupWeight));
        // Reset has put the rule id back to 0, so this pick shifts no other group's weight.
        Select(*userData.pool.back());
    } else {
        engine::log::Error(
            "weapon skill group {}: no such row in InSkillGroup; the hero starts without a weapon",
            weaponGroup);
    }
    // Tells OnStart that the weights are still to be set. A successful load does not raise it,
    // since the record brings its own weights.
    fresh = true;
}

void SkillGroupService::OnStart() {
    // The exchange lowers the flag, so another OnStart without a new OnNew neither shuffles nor
    // doubles weights again.
    if (!std::exchange(fresh, false)) {
        return;
    }
    const GameService* service = GameMgr::Instance().Service();
    const MapService* map = service != nullptr ? service->GetService<MapService>() : nullptr;
    const auto* mapRow = map != nullptr ? map->Config() : nullptr;
    ChangeSkillWeight(mapRow != nullptr ? mapRow->SkillRuleID : std::vector<int>{});
}

bool SkillGroupService::OnLoad(const std::string& text) {
    std::optional<UserData> data = UserData::FromJson(text);
    if (!data) {
        engine::log::Warning(
            "the skill pool's resume record is not one this battle can hold; the pool starts fresh");
        OnNew();
        return true;
    }
    userData = std::move(*data);
    // The offers pointed at units that the assignment above has freed.
    selector.clear();
    ReStoreSkill();
    return true;
}

void SkillGroupService::OnDestroy() {
    userData.pool.clear();
    selector.clear();
}

Units SkillGroupService::Pool() const {
    Units units;
    for (const auto& unit : userData.pool) {
        units.push_back(unit.get());
    }
    return units;
}

Units SkillGroupService::Store() const {
    Units held;
    for (const auto& unit : userData.pool) {
        if (unit->IsStore) {
            held.push_back(unit.get());
        }
    }
    return held;
}

std::vector<int> SkillGroupService::HeldGroupIDs(SkillGroupType bit) const {
    std::vector<int> ids;
    for (const Unit* unit : Store()) {
        if (unit->HasType(bit)) {
            ids.push_back(unit->GetGroupID());
        }
    }
    return ids;
}

// Required groups may be held at whatever level, but required skills must be the current ones: a
// held group with levels {11, 12} at Index 1 meets a requirement of 12, not of 11. Empty lists are
// satisfied; a missing row fails.
bool SkillGroupService::CheckCondition(const Unit& unit, const Units& held) {
    const auto* row = unit.Config();
    if (row == nullptr) {
        return false;
    }
    const auto holdsGroup = [&held](int id) {
        return std::any_of(held.begin(), held.end(), [id](const Unit* u) { return u->GroupID == id; });
    };
    const auto holdsSkill = [&held](int id) {
        return std::any_of(held.begin(), held.end(), [id](const Unit* u) { return u->GetSkillID() == id; });
    };
    return std::all_of(row->RequireGroup.begin(), row->RequireGroup.end(), holdsGroup) &&
           std::all_of(row->RequireID.begin(), row->RequireID.end(), holdsSkill);
}

// Works in two phases. With 0 to 2 normal groups counted, a group must be normal and meet its
// conditions, if it has them. From 3 on, a group with conditions must meet them and be HEIGHT; one
// without must be partly levelled, or be normal or passive with that count below 6. So at 6 normal
// groups, one at Next 2 of 5 can still be offered, while a purely normal one at Next 0 cannot.
bool SkillGroupService::IsGroupActive(const Unit& unit, const Units& held) const {
    if (unit.Weight <= 0 || unit.IsDirty || unit.Config() == nullptr) {
        return false;
    }
    const bool condition = unit.HasCondition();
    if (userData.nolrmalCount <= kFewActive) {
        return (!condition || CheckCondition(unit, held)) && unit.HasType(SkillGroupType::NORMAL);
    }
    if (condition) {
        return CheckCondition(unit, held) && unit.HasType(SkillGroupType::HEIGHT);
    }
    return (unit.HasType(SkillGroupType::NORMAL) && userData.nolrmalCount < kMaxHeldOfAKind) ||
           (unit.Next > 0 && unit.Next < unit.Length()) ||
           (unit.HasType(SkillGroupType::PASSIVE) && userData.passiveCount < kMaxHeldOfAKind);
}

// A drawn unit leaves both lists, so no offer repeats. A MaxSelectCount of 0 or less gives an
// empty list.
const Units& SkillGroupService::Selector(int MaxSelectCount) {
    const Units held = Store();
    Units admitted;
    std::vector<int> weights;
    for (const auto& unit : userData.pool) {
        if (IsGroupActive(*unit, held)) {
            admitted.push_back(unit.get());
            // Runs parallel to admitted, so both must be erased at the same index. IsGroupActive
            // has already turned away weights of 0 or less.
            weights.push_back(unit->Weight);
        }
    }
    selector.clear();
    while (!admitted.empty() && static_cast<int>(selector.size()) < MaxSelectCount) {
        const auto drawn = static_cast<std::ptrdiff_t>(MathHelper::RandWeight(weights));
        selector.push_back(admitted[static_cast<size_t>(drawn)]);
        admitted.erase(admitted.begin() + drawn);
        weights.erase(weights.begin() + drawn);
    }
    if (!selector.empty()) {
        return selector;
    }
    // Reached when nothing was drawn; supply groups are taken in pool order, not by weight.
    for (const auto& unit : userData.pool) {
        if (static_cast<int>(selector.size()) >= MaxSelectCount) {
            break;
        }
        if (IsResume(*unit)) {
            selector.push_back(unit.get());
        }
    }
    return selector;
}

// Select passes 1 when a group becomes held and -1 when it is removed, which keeps the counts in
// step with IsStore. A group with both bits moves both counts.
void SkillGroupService::Count(const Unit& unit, int amount) {
    if (unit.HasType(SkillGroupType::NORMAL)) {
        userData.nolrmalCount += amount;
    }
    if (unit.HasType(SkillGroupType::PASSIVE)) {
        userData.passiveCount += amount;
    }
}

// Grants Group[Next], then moves Next on. In a group of 3 levels the picks grant entries 0, 1 and
// 2 and leave Next at 1, 2 and 3; the third sets IsDirty, and a fourth would log an error and
// change nothing.
void SkillGroupService::Select(Unit& unit) {
    const auto* row = unit.Config();
    if (row == nullptr) {
        return;
    }
    const int length = unit.Length();
    if (unit.Next >= length) {
        engine::log::Error("{}已达到最大等级{}", row->Name, unit.Next);
        return;
    }
    GameMgr& mgr = GameMgr::Instance();
    if (unit.Next > 0) {
        mgr.RemoveHeroByIDSkill(row->Group[static_cast<size_t>(unit.Next - 1)]);
    }
    mgr.AddHeroSkill(row->Group[static_cast<size_t>(unit.Next)]);
    if (unit.HasType(SkillGroupType::DISPOSABLE)) {
        // A disposable group is neither held nor counted and its Next stays put, so a later pick
        // grants the same entry again.
        return;
    }
    // Taken before the unit is marked held, so a first pick cannot find itself among the skills to
    // remove.
    const Units heldBefore = Store();
    if (!unit.IsStore) {
        Count(unit, 1);
        unit.IsStore = true;
    }
    // The level just granted; for a group taken again after a removal it is not the one after Index.
    unit.Index = unit.Next;
    for (int removed : row->RemoveID) {
        auto found = std::find_if(heldBefore.begin(), heldBefore.end(), [removed](const Unit* held) {
            // The snapshot keeps units dropped earlier in this loop; IsStore filters them out.
            return held->IsStore && held->GetSkillID() == removed;
        });
        if (found == heldBefore.end()) {
            continue;
        }
        // The dropped group keeps its Next, so if it is picked again it goes on from there instead
        // of its first level.
        Count(**found, -1);
        mgr.RemoveHeroByIDSkill(removed);
        (*found)->IsStore = false;
    }
    unit.Next += 1;
    if (unit.Next < length) {
        unit.Weight += row->SelectWeight;
    } else {
        unit.IsDirty = true;
    }
    ApplyRule(unit);
}

// Passive groups use the rule's second set of values, others the first. Shifted weights stay at 1
// or more, so a shift cannot push a group out of the draw: 20 with a Self of -30 becomes 1, not
// -10.
void SkillGroupService::ApplyRule(Unit& unit) {
    if (userData.skillRuleID <= 0) {
        return;
    }
    const auto* rule = RuleRow(userData.skillRuleID);
    const auto* row = unit.Config();
    if (rule == nullptr || row == nullptr) {
        return;
    }
    const bool passive = unit.HasType(SkillGroupType::PASSIVE);
    const int prop = passive ? rule->Prop2 : rule->Prop1;
    const int self = passive ? rule->Self2 : rule->Self1;
    const int corresponding = passive ? rule->Corresponding2 : rule->Corresponding1;
    if (MathHelper::random.NextInt(kRuleDraw) >= prop) {
        return;
    }
    unit.Weight = std::max(1, unit.Weight + self);
    for (const auto& other : userData.pool) {
        if (Contains(row->ChangeWeightGroup, other->GroupID)) {
            other->Weight = std::max(1, other->Weight + corresponding);
        }
    }
}

// The shuffle comes before the early returns, so the order changes even without a rule. It moves
// the owning pointers, not the units, so Unit pointers stay valid.
void SkillGroupService::ChangeSkillWeight(const std::vector<int>& rules) {
    MathHelper::ShuffleArray(userData.pool);
    if (rules.empty()) {
        engine::log::Warning("the battle's map names no skill rule; the offers keep their table weights");
        return;
    }
    const int chosen = rules[static_cast<size_t>(MathHelper::random.NextInt(static_cast<int>(rules.size())))];
    const auto* rule = RuleRow(chosen);
    if (rule == nullptr) {
        return;
    }
    // From here on, counted picks apply this rule through ApplyRule.
    userData.skillRuleID = chosen;
    if (!rule->FixedGroup.empty()) {
        for (const auto& unit : userData.pool) {
            if (Contains(rule->FixedGroup, unit->GroupID)) {
                unit->Weight *= 2;
            }
        }
        return;
    }
    // The pool is already shuffled, so taking the first fitting units is a random choice: with
    // RandomCount 2, two units of weight 50 go to 100. Type must equal NORMAL exactly, so a group
    // with further bits is passed over.
    int doubled = 0;
    for (const auto& unit : userData.pool) {
        if (doubled >= rule->RandomCount) {
            break;
        }
        const auto* row = unit->Config();
        if (row != nullptr && row->Type == SkillGroupType::NORMAL && unit->Weight > 0) {
            unit->Weight *= 2;
            ++doubled;
        }
    }
}

// With 2 or fewer normal groups counted, IsGroupActive also demands the normal bit, so a group
// that is HEIGHT without it cannot appear yet.
Units SkillGroupService::GetHeightSkill() const {
    const Units held = Store();
    Units units;
    for (const auto& unit : userData.pool) {
        if (IsGroupActive(*unit, held) && unit->HasType(SkillGroupType::HEIGHT)) {
            units.push_back(unit.get());
        }
    }
    return units;
}

Units SkillGroupService::GetSupplySkill() const {
    Units units;
    for (const auto& unit : userData.pool) {
        if (IsResume(*unit)) {
            units.push_back(unit.get());
        }
    }
    return units;
}

Units SkillGroupService::GetCoinSkill() const {
    Units units;
    for (const auto& unit : userData.pool) {
        if (unit->HasType(SkillGroupType::COIN) && !unit->HasType(SkillGroupType::RESUME)) {
            units.push_back(unit.get());
        }
    }
    return units;
}

// Outside a challenge the RESUME bit is enough; in a challenge a group that also has the COIN bit
// is refused.
bool SkillGroupService::IsResume(const Unit& unit) const {
    if (!unit.HasType(SkillGroupType::RESUME)) {
        return false;
    }
    return !IsChallenge() || !unit.HasType(SkillGroupType::COIN);
}

// ID is compared with group ids, not skill ids.
bool SkillGroupService::HasPoolSkill(int ID) const {
    return std::any_of(userData.pool.begin(), userData.pool.end(),
                       [ID](const auto& unit) { return unit->GroupID == ID; });
}

bool SkillGroupService::HasStoreSkill(int ID) const {
    return std::any_of(userData.pool.begin(), userData.pool.end(),
                       [ID](const auto& unit) { return unit->IsStore && unit->GroupID == ID; });
}

// Leaves IsStore, Index and the counts untouched, which is what lets ReStoreSkill put the same
// skills back.
void SkillGroupService::StoreSkill() const {
    for (const Unit* unit : Store()) {
        GameMgr::Instance().RemoveHeroByIDSkill(unit->GetSkillID());
    }
}

void SkillGroupService::ReStoreSkill() const {
    for (const Unit* unit : Store()) {
        GameMgr::Instance().AddHeroSkill(unit->GetSkillID());
    }
}

void SkillGroupService::OnSettle(AttributeBridge::SettleInfo& info) const {
    info.TaData.ActiveSkill = ActiveSkills();
    info.TaData.PassiveSkill = PassiveSkills();
}
