// The lobby tables' own checks, beyond what the schemas state. In order: row helpers (RequireRow,
// CheckNumbered); items and packs; equipment; chapters; the player's levels; unlocks, red dots and
// message tips; tasks; guides; talents; the daily shop; card pools; shop offers; CheckLobby runs them all.

#include "tools/checker/LobbyCheck.h"

#include "config/battle/SkillTables.h"
#include "config/lobby/ChapterTables.h"
#include "config/lobby/DailyShopTables.h"
#include "config/lobby/EquipmentLookup.h"
#include "config/lobby/EquipmentTables.h"
#include "config/lobby/ItemTables.h"
#include "config/lobby/PlayerTables.h"
#include "config/lobby/PoolTables.h"
#include "config/lobby/ShopLookup.h"
#include "config/lobby/ShopTables.h"
#include "config/lobby/TalentLookup.h"
#include "config/lobby/TalentTables.h"
#include "config/lobby/TaskLookup.h"
#include "config/lobby/TaskTables.h"
#include "config/lobby/TipTables.h"
#include "config/lobby/UnlockTables.h"
#include "shell/SharedEnums.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

namespace ContentCheck {

namespace {

using GameConfig::Enum::BackpackType;
using GameConfig::Enum::PropQuality;
using GameConfig::Enum::PropType;

// The equipment loops cast 0 to 10 to PropQuality, so this count covers the enum only while its
// values run from 0 without gaps.
constexpr int kQualityCount = 11;
// An exact length for TimeArr and ChestPropRewards, but only an upper limit for
// ChestEquipmentRewards.
constexpr int kChestRanks = 3;
constexpr int kChallengeRanks = 3;
// GoldRandom is one flat list, so three (minimum, maximum) pairs make six values.
constexpr int kGoldRandomValues = 6;
// Sign-in rows are keyed from 0, so the seven days are 0 to 6.
constexpr int kSignInDays = 7;
// Days 0 to 4 must have a milestone box; days 5 and 6 may go without one.
constexpr int kSignInBoxes = 5;

// Reports on one row of a table; the row is found by key so the finding names its index.
template <typename Table>
void EnterRowOf(Walker& walker, const Table& table, std::string_view name,
                const typename Table::KeyType& key) {
    // Scans in file order because a finding needs the row's index, which a lookup by key does not
    // give.
    const auto& rows = table.DataList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->TableKey() == key) {
            walker.EnterRow(name, i, GameConfig::KeyText(key));
            return;
        }
    }
    // With no row for the key, the walker is placed at the table, so a report that follows still
    // names where it belongs.
    walker.EnterTable(name);
}

// Rows whose ids must run 1, 2, 3 ... in file order.
template <typename Table>
void CheckNumbered(Walker& walker, const Table& table, std::string_view name, int first = 1) {
    // Position decides, not just the set of ids: 1, 3, 2 fails although no number is missing. An
    // empty table passes, so a table that needs rows must be tested separately, as CheckChapters
    // does.
    const auto& rows = table.DataList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->TableKey() != first + static_cast<int>(i)) {
            walker.EnterRow(name, i, GameConfig::KeyText(rows[i]->TableKey()));
            walker.Report(fmt::format("rows must be numbered from {} in file order without gaps", first));
            // One gap shifts the rows behind it, so only the first mismatch is reported. For ids
            // 1, 2, 4, 5 the row at index 2 should be 3; it is named, and the 5 after it is not.
            return;
        }
    }
}

// Reports at whatever row the walker is in, so the caller must enter the right row first. Only
// PropID is compared; amounts play no part.
void CheckDistinct(Walker& walker, const std::vector<GameConfig::Struct::PropInfo>& props,
                   std::string_view what) {
    std::set<std::int32_t> seen;
    for (const auto& prop : props) {
        // insert returns false in second when the id is already there. An item listed three times
        // is therefore reported twice, once per repeat.
        if (!seen.insert(prop.PropID).second) {
            walker.Report(
                fmt::format("{} names item {} twice; the claim keys its rewards by item", what, prop.PropID));
        }
    }
}

void CheckItems(Walker& walker) {
    const auto& items = walker.tables.TbExternalPropItem();
    // Seven consecutive ids are treated as the currencies. A missing one is reported by
    // RequireRow, and the null test below then skips the type check for it.
    for (std::int32_t id = 1001001; id <= 1001007; ++id) {
        RequireRow(walker, items, "TbExternalPropItem", id);
        const auto* row = items.GetOrDefault(id);
        if (row != nullptr && GameConfig::IsEquipmentType(row->PropType)) {
            EnterRowOf(walker, items, "TbExternalPropItem", id);
            walker.Report("a currency may not be equipment");
        }
    }
    // These four items only have to exist; their type and position get the same general check
    // below as the other rows.
    for (std::int32_t id : {2001001, 2006001, 2006002, 2006003}) {
        RequireRow(walker, items, "TbExternalPropItem", id);
    }
    const auto& list = items.DataList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& item = *list[i];
        bool equipment = GameConfig::IsEquipmentType(item.PropType);
        // The two answers must agree. Equipment without a wear position and a counted item with
        // one both fail, and the message is picked by which side is equipment.
        if (equipment != GameConfig::IsWearPosition(item.BackpackType)) {
            walker.EnterRow("TbExternalPropItem", i, std::to_string(item.ID));
            walker.Report(equipment ? "equipment needs a wear position"
                                    : "a counted item may not take a wear position");
        }
        if (equipment && walker.tables.TbEquipmentItemInfo().GetOrDefault(item.ID) == nullptr) {
            // The row is entered again because the branch above, which also enters it, may not
            // have run. One item can get both reports.
            walker.EnterRow("TbExternalPropItem", i, std::to_string(item.ID));
            walker.Report("equipment needs its TbEquipmentItemInfo row");
        }
    }
}

// A pack opens into its entries, which may be packs again; none may lead back to itself.
void CheckPacks(Walker& walker) {
    // Each pack is the start of its own search through the packs it can reach. Only a path back to
    // that start counts as a loop, so a pack that merely leads into a loop is not reported, while
    // the members of that loop are.
    const auto& packs = walker.tables.TbExternalRandomProp();
    const auto& list = packs.DataList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Holds the packs already queued for this start. Without it the search would never end for
        // A -> B -> C -> B: starting at A, the second B is refused and the search stops without a
        // report for A.
        std::set<std::int32_t> seen;
        std::vector<std::int32_t> open{list[i]->ID};
        bool loops = false;
        while (!open.empty() && !loops) {
            // The lookup is used without a null test because the stack holds only the start row's
            // id and ids whose row was found before they were pushed.
            const auto* pack = packs.GetOrDefault(open.back());
            open.pop_back();
            for (const auto& entry : pack->PropWeight) {
                // The start is never put into the seen set, so this comparison has to come first;
                // otherwise a path back would just queue the start again.
                if (entry.PropID == list[i]->ID) {
                    loops = true;
                } else if (packs.GetOrDefault(entry.PropID) != nullptr && seen.insert(entry.PropID).second) {
                    open.push_back(entry.PropID);
                }
            }
        }
        if (loops) {
            walker.EnterRow("TbExternalRandomProp", i, std::to_string(list[i]->ID));
            walker.Report("the pack contains itself, directly or through other packs");
        }
    }
}

// The first pass over the items gathers which equipment kinds are in use and checks weapons on the
// way. The later steps then demand attribute rows for those kinds, complete rows for the
// qualities, upgrade costs up to the highest cap, and material items for the merge and downgrade
// rules.
void CheckEquipment(Walker& walker) {
    const auto& tables = walker.tables;
    const auto& items = tables.TbExternalPropItem().DataList();
    // Attribute rows are demanded only for pairs of type and wear position that some item really
    // has. The set keeps each pair once, however many items share it.
    std::set<std::pair<PropType, BackpackType>> kinds;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = *items[i];
        if (!GameConfig::IsEquipmentType(item.PropType)) {
            continue;
        }
        kinds.insert({item.PropType, item.BackpackType});
        if (item.BackpackType != BackpackType::Weapons) {
            continue;
        }
        // Only these three qualities are looked up in the battle table. A weapon can get up to
        // three reports, one for each that is absent.
        for (auto quality : {PropQuality::White, PropQuality::Purple, PropQuality::Red}) {
            // BattleWeaponId may give no id at all; that counts the same as an id without an
            // InWeapon row, and it must be tested before the value is read.
            auto weapon = GameConfig::BattleWeaponId(item.ID, quality);
            if (!weapon || tables.InWeapon().GetOrDefault(*weapon) == nullptr) {
                walker.EnterRow("TbExternalPropItem", i, std::to_string(item.ID));
                walker.Report(
                    fmt::format("the weapon has no InWeapon row for quality {}", EnumName(quality)));
            }
        }
    }
    for (const auto& [type, position] : kinds) {
        // Each pair needs 11 attribute rows, so five pairs in use would require 55.
        for (int q = 0; q < kQualityCount; ++q) {
            const auto& attributes = tables.TbEquipmentAttribute().DataList();
            bool found = std::any_of(attributes.begin(), attributes.end(), [&](const auto* row) {
                return row->Key.PropType == type && row->Key.BackpackType == position &&
                       static_cast<int>(row->Key.Quality) == q;
            });
            if (!found) {
                // No row exists to point at, so the finding goes to the table and its text names
                // the pair and the quality.
                walker.EnterTable("TbEquipmentAttribute");
                walker.Report(
                    fmt::format("no row for {} {} at quality {}", EnumName(type), EnumName(position), q));
            }
        }
    }
    // The highest cap over the qualities, gathered here, sets how far the upgrade material rows
    // must reach below.
    std::int32_t highest = 0;
    for (int q = 0; q < kQualityCount; ++q) {
        auto quality = static_cast<PropQuality>(q);
        std::int32_t upper = GameConfig::GetUpperLevel(tables, quality);
        highest = std::max(highest, upper);
        // A cap of 0 or less is reported as no cap at all.
        if (upper <= 0) {
            walker.EnterTable("TbEquipmentUpperLevel");
            walker.Report(fmt::format("quality {} needs a level cap", EnumName(quality)));
        }
        if (GameConfig::GetQualityShow(tables, quality) == nullptr) {
            walker.EnterTable("TbEquipmentQualityShowInfo");
            walker.Report(fmt::format("quality {} needs a row", EnumName(quality)));
        }
        if (GameConfig::GetQualityRule(tables, quality) == nullptr) {
            walker.EnterTable("TbEquipmentSynthesis");
            walker.Report(fmt::format("quality {} needs a row", EnumName(quality)));
        }
    }
    // The highest cap itself needs no row, as no upgrade starts from it. With a highest cap of 30,
    // rows 1 to 29 are needed. If no quality has a cap above 1, the loop does not run.
    for (std::int32_t level = 1; level < highest; ++level) {
        const auto* row = tables.TbEquipmentUpgradeMaterial().GetOrDefault(level);
        if (row == nullptr) {
            walker.EnterTable("TbEquipmentUpgradeMaterial");
            walker.Report(fmt::format("no row for level {} below the highest cap {}", level, highest));
        } else if (row->DrawingArray.size() < 6) {
            // More than six elements pass; only a shorter array is reported.
            EnterRowOf(walker, tables.TbEquipmentUpgradeMaterial(), "TbEquipmentUpgradeMaterial", level);
            walker.Report("DrawingArray needs one element per wear position");
        }
    }
    // Materials stand in for pieces in non-similar merges and are paid out by downgrades.
    const auto& rules = tables.TbEquipmentSynthesis().DataList();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const auto& rule = *rules[i];
        // A rule can need materials of two qualities: one to stand in for pieces when merging, one
        // to pay out when downgrading. A rule that does neither leaves the list empty and is not
        // checked further.
        std::vector<PropQuality> needed;
        if (rule.Synthesisable && !rule.Similar) {
            needed.push_back(rule.MatQuality);
        }
        if (rule.Decompose) {
            needed.push_back(rule.DecQuality);
        }
        for (auto quality : needed) {
            // The six wear positions are the BackpackType values 0 to 5. Each must have a
            // material, since a piece from any position can come up for the merge or downgrade.
            for (int slot = 0; slot < 6; ++slot) {
                // GetMaterialItem gives 0 when no item is mapped to the position and quality.
                if (GameConfig::GetMaterialItem(tables, static_cast<BackpackType>(slot), quality) == 0) {
                    walker.EnterRow("TbEquipmentSynthesis", i, std::to_string(rule.ID));
                    walker.Report(fmt::format("no material item for {} at quality {}",
                                              EnumName(static_cast<BackpackType>(slot)), EnumName(quality)));
                }
            }
        }
    }
    const auto& materials = tables.TbEquipmentSynthesisMatMap().DataList();
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const auto* item = tables.TbExternalPropItem().GetOrDefault(materials[i]->PropID);
        // Only the position is judged here; a PropID without an item row passes this test.
        if (item != nullptr && item->BackpackType != BackpackType::Material) {
            walker.EnterRow("TbEquipmentSynthesisMatMap", i, std::to_string(materials[i]->ID));
            walker.Report("PropID must be an item with BackpackType Material");
        }
    }
}

void CheckChapters(Walker& walker) {
    const auto& tables = walker.tables;
    // The numbering runs from 1 in file order, so a chapter's ID is also its position in the list
    // plus one.
    CheckNumbered(walker, tables.TbChapterMain(), "TbChapterMain");
    const auto& chapters = tables.TbChapterMain().DataList();
    // CheckNumbered accepts an empty table, so the need for at least one chapter is stated on its
    // own.
    if (chapters.empty()) {
        walker.EnterTable("TbChapterMain");
        walker.Report("the game needs at least one chapter");
    }
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const auto& chapter = *chapters[i];
        // Entered once for the whole body, so the reports below land on this chapter without
        // naming it again.
        walker.EnterRow("TbChapterMain", i, std::to_string(chapter.ID));
        // is_sorted lets equal neighbours through: 60, 60, 120 passes, while 60, 50, 120 does not.
        if (chapter.TimeArr.size() != kChestRanks ||
            !std::is_sorted(chapter.TimeArr.begin(), chapter.TimeArr.end())) {
            walker.Report("TimeArr needs three ascending survival marks");
        }
        if (chapter.ChestPropRewards.size() != kChestRanks) {
            walker.Report("ChestPropRewards needs one list per chest rank");
        }
        // Fewer lists are allowed, even none, so a chest rank may go without equipment.
        if (chapter.ChestEquipmentRewards.size() > kChestRanks) {
            walker.Report("ChestEquipmentRewards has more lists than chest ranks");
        }
        // The length is settled before the pairs are read, because the loop below indexes up to
        // element 5.
        if (chapter.GoldRandom.size() != kGoldRandomValues) {
            walker.Report("GoldRandom needs three (minimum, maximum) pairs");
        } else {
            // Steps over elements 0 and 1, 2 and 3, 4 and 5. Equal values are fine and give a
            // fixed amount. Dividing the index by 2 turns it into the pair number, so elements 4
            // and 5 are reported as pair 2.
            for (std::size_t pair = 0; pair < kGoldRandomValues; pair += 2) {
                if (chapter.GoldRandom[pair] > chapter.GoldRandom[pair + 1]) {
                    walker.Report(
                        fmt::format("GoldRandom pair {} has its minimum above its maximum", pair / 2));
                }
            }
        }
        // Patrol and challenge rows are found by the chapter's own ID, so adding a chapter means
        // adding a row to both tables.
        if (tables.TbPatrolRevenue().GetOrDefault(chapter.ID) == nullptr) {
            walker.Report("the chapter needs its TbPatrolRevenue row");
        }
        if (tables.TbChallenge().GetOrDefault(chapter.ID) == nullptr) {
            walker.Report("the chapter needs its TbChallenge row");
        }
    }
    // Goes over the whole table, so a challenge whose ID belongs to no chapter is checked as well.
    const auto& challenges = tables.TbChallenge().DataList();
    for (std::size_t i = 0; i < challenges.size(); ++i) {
        const auto& challenge = *challenges[i];
        if (challenge.ChallengeRewards.size() != kChallengeRanks ||
            challenge.DebuffEntryArr.size() != kChallengeRanks) {
            walker.EnterRow("TbChallenge", i, std::to_string(challenge.ID));
            walker.Report("a challenge needs rewards and debuff entries for each of its three ranks");
        }
    }
    const auto& patrol = tables.TbPatrolRevenue().DataList();
    for (std::size_t i = 0; i < patrol.size(); ++i) {
        walker.EnterRow("TbPatrolRevenue", i, std::to_string(patrol[i]->Chapter));
        // The patrol reward is keyed by item: gold, experience and the two hourly items must differ.
        CheckDistinct(walker, {{1001002, 0}, {1001006, 0}, patrol[i]->Drawing, patrol[i]->Equipment},
                      "the patrol reward");
    }
}

void CheckPlayer(Walker& walker) {
    const auto& tables = walker.tables;
    CheckNumbered(walker, tables.TbPlayerUpgrade(), "TbPlayerUpgrade");
    // The tuning values are read from row 1. If it is absent RequireRow reports that, and the
    // block below is skipped.
    RequireRow(walker, tables.TbOthers(), "TbOthers", 1);
    if (const auto* tuning = tables.TbOthers().GetOrDefault(1)) {
        EnterRowOf(walker, tables.TbOthers(), "TbOthers", 1);
        if (tuning->EnegryReplyTime <= 0) {
            walker.Report("EnegryReplyTime must be above 0");
        }
        // The count is raised to at least 0 before the cast; a count of -1 would otherwise become
        // a huge unsigned number that no price list could reach. With 3 daily purchases, 3 or more
        // prices pass.
        if (tuning->EnegryBuyPrice.size() <
            static_cast<std::size_t>(std::max(tuning->EnegryDailyBuyTimes, 0))) {
            walker.Report("EnegryBuyPrice needs a price for each daily purchase");
        }
    }
    const auto& signIn = tables.TbSignIn();
    for (int day = 0; day < kSignInDays; ++day) {
        const auto* row = signIn.GetOrDefault(day);
        if (row == nullptr) {
            // Called only once the row is known to be absent, to produce the usual missing-row
            // finding; the rest of the day's checks need the row.
            RequireRow(walker, signIn, "TbSignIn", day);
            continue;
        }
        EnterRowOf(walker, signIn, "TbSignIn", day);
        if (row->SignInRewards.empty()) {
            // Given the size 0, which is what makes the finding. The branch also keeps front()
            // from being called on an empty list.
            walker.NonEmpty("SignInRewards", 0);
        } else {
            // Only the first reward list is tested for repeated items.
            CheckDistinct(walker, row->SignInRewards.front(), "the day's reward");
        }
        // Later days skip this test but their boxes, if they have some, still go through the loop
        // below.
        if (day < kSignInBoxes && row->BoxRewards.empty()) {
            walker.Report("a milestone box needs at least one reward list");
        }
        // Each list is checked by itself, so the same item may appear in two different lists of
        // one day.
        for (const auto& box : row->BoxRewards) {
            CheckDistinct(walker, box, "a box reward");
        }
    }
}

// Both ends are included, which makes nine required ids.
constexpr std::int32_t kFunctionFirst = 1001;
constexpr std::int32_t kFunctionLast = 1009;
// A task's CenterWidget counts from 0, so 0 to 4 are accepted.
constexpr int kCenterWidgets = 5;

// The fixed ids must exist, and then the whole table is checked for rules that could never unlock
// or whose parameters do not fit their condition groups.
void CheckUnlocks(Walker& walker) {
    const auto& unlocks = walker.tables.TbFunctionUnlock();
    for (std::int32_t id = kFunctionFirst; id <= kFunctionLast; ++id) {
        RequireRow(walker, unlocks, "TbFunctionUnlock", id);
    }
    const auto& rows = unlocks.DataList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& rule = *rows[i];
        walker.EnterRow("TbFunctionUnlock", i, std::to_string(rule.ID));
        // The callback answers false to every condition because the outcome is of no interest.
        // Only whether a result comes back counts: none means that parameter and Tpye differ in
        // shape.
        auto result = GameConfig::EvaluateUnlock(rule, [](std::int32_t, double) { return false; });
        if (!result) {
            walker.Report("parameter must have the shape of Tpye");
        }
        if (rule.Tpye.empty()) {
            walker.Report("a rule without groups never unlocks");
        }
        for (const auto& group : rule.Tpye) {
            if (group.empty()) {
                walker.Report("a condition group may not be empty");
            }
            // Kinds 1 to 4 are the ones that can hold. A kind of 0 or 5 is reported once for each
            // place it is used.
            for (std::int32_t kind : group) {
                if (kind < 1 || kind > 4) {
                    walker.Report(fmt::format("condition kind {} never holds", kind));
                }
            }
        }
    }
}

// The listed ids must have rows. After that, paths are compared with the path of the tab that the
// id belongs to.
void CheckRedots(Walker& walker) {
    const auto& redots = walker.tables.TbRedot();
    for (std::int32_t id :
         {1000000, 1010000, 1030000, 1050000, 1060000, 1070000, 1080000, 1090000, 2000000, 2010000,
          2020000, 2030000, 3000000, 3000100, 3000101, 3000300, 3000301, 3000400, 3000410, 3000411,
          3000420, 3000421, 3000430, 3000431, 3000500, 3000510, 4000000, 4010000, 5000000, 5010000}) {
        RequireRow(walker, redots, "TbRedot", id);
    }
    const auto& rows = redots.DataList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A tab's badge sums what lies below its path, so every id of a tab starts at the tab's node.
        const auto* page = redots.GetOrDefault(rows[i]->ID / 1000000 * 1000000);
        // Integer division drops the last six digits to find the tab's row: 3000421 becomes 3 and
        // then 3000000. A missing tab row or an empty path leaves nothing to compare, and front()
        // must not be called on an empty list.
        if (page == nullptr || page->RedotPath.empty() || rows[i]->RedotPath.empty()) {
            continue;
        }
        // Only the first step is compared, as it decides under which tab the path lies. A tab's
        // own row is compared with itself and passes.
        if (rows[i]->RedotPath.front() != page->RedotPath.front()) {
            walker.EnterRow("TbRedot", i, std::to_string(rows[i]->ID));
            walker.Report(
                fmt::format("the path must lie below its tab's node {}", EnumName(page->RedotPath.front())));
        }
        for (auto step : rows[i]->RedotPath) {
            if (step == GameConfig::Enum::RedotPath::Root) {
                walker.EnterRow("TbRedot", i, std::to_string(rows[i]->ID));
                walker.Report("Root is the tree's root and may not appear in a path");
            }
        }
    }
}

// Checks both directions: each enum member in the scanned range needs a row, and each row needs an
// enum member.
void CheckMessageTips(Walker& walker) {
    using GameConfig::Enum::MessageTip;
    // IsMember skips values the enum leaves out. A member added above 27 is not demanded until
    // this limit is raised.
    for (int value = 0; value <= 27; ++value) {
        if (IsMember(static_cast<MessageTip>(value))) {
            RequireRow(walker, walker.tables.TbMessageTip(), "TbMessageTip", value);
        }
    }
    const auto& rows = walker.tables.TbMessageTip().DataList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!IsMember(static_cast<MessageTip>(rows[i]->ID))) {
            walker.EnterRow("TbMessageTip", i, std::to_string(rows[i]->ID));
            walker.Report("the ID is no MessageTip");
        }
    }
}

void CheckTasks(Walker& walker) {
    using GameConfig::Enum::TaskGroupTriggerType;
    const auto& tables = walker.tables;
    const auto& groups = tables.TbTaskOpen().DataList();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto& group = *groups[i];
        walker.EnterRow("TbTaskOpen", i, std::to_string(group.ID));
        // A group opened by time needs a valid date range and a Duration other than 0; one opened
        // by an event needs a Duration above 0. For other trigger types neither is checked.
        if (group.TriggerType == TaskGroupTriggerType::Time) {
            auto start = GameConfig::ParseConfigDateTime(group.StartTime);
            auto end = GameConfig::ParseConfigDateTime(group.EndTime);
            // Both dates must parse before they are compared, since the comparison reads both
            // results. Equal dates are refused too, as the range would have no length.
            if (!start || !end) {
                walker.Report("StartTime and EndTime must be dates such as \"2026-01-01 00:00:00\"");
            } else if (end->Seconds() <= start->Seconds()) {
                walker.Report("EndTime must come after StartTime");
            }
            if (group.Duration == 0) {
                walker.Report("Duration must not be 0");
            }
        } else if (group.TriggerType == TaskGroupTriggerType::Event && group.Duration <= 0) {
            walker.Report("an event group needs a positive Duration");
        }
        const auto* point = tables.TbTaskDetailInfo().GetOrDefault(group.PointTaskId);
        // The remaining checks compare the group with its point task, so they end here when that
        // task has no row.
        if (point == nullptr) {
            continue;
        }
        if (point->GroupId != group.ID) {
            walker.Report(fmt::format("the point task {} belongs to group {}", point->ID, point->GroupId));
        }
        // PointProp is an item, and this table names the statistic it feeds. That name must equal
        // the first entry of the point task's DataFields, or earned points would never move the
        // task.
        const auto* field = tables.TbExternalDataFieldProp().GetOrDefault(group.PointProp);
        // The order matters: field must be known to exist and DataFields to be non-empty before
        // the names are read.
        if (field == nullptr || point->DataFields.empty() || field->FieldName != point->DataFields.front()) {
            walker.Report("PointProp must feed the statistic that the point task watches first");
        }
    }
    const auto& tasks = tables.TbTaskDetailInfo().DataList();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const auto& task = *tasks[i];
        walker.EnterRow("TbTaskDetailInfo", i, std::to_string(task.ID));
        if (task.CenterWidget < 0 || task.CenterWidget >= kCenterWidgets) {
            walker.Report(fmt::format("CenterWidget {} is no lobby tab", task.CenterWidget));
        }
        for (std::size_t n = 0; n < task.NodeInfo.size(); ++n) {
            const auto& node = task.NodeInfo[n];
            // Longer lists pass. A task with 2 statistics and 3 reward items needs at least 2
            // Conditions and 3 RewardProp values in each node.
            if (node.Conditions.size() < task.DataFields.size() ||
                node.RewardProp.size() < task.RewardPropId.size()) {
                walker.Report(
                    fmt::format("node {} needs a target per statistic and an amount per reward", n));
            }
            // MetCount is how many of the statistics must be met, so it lies between 1 and their
            // number. With 2 statistics, 0 and 3 are refused; with none, no value fits and each
            // node is reported.
            if (node.MetCount < 1 || node.MetCount > static_cast<std::int32_t>(task.DataFields.size())) {
                walker.Report(fmt::format("node {} has MetCount {} for {} statistics", n, node.MetCount,
                                          task.DataFields.size()));
            }
        }
        for (const auto& equipment : task.RewardEquip) {
            // NodeIndex counts from 0, so a task with 5 nodes accepts 0 to 4. The size is cast to
            // a signed type to match NodeIndex.
            if (equipment.NodeIndex < 0 ||
                equipment.NodeIndex >= static_cast<std::int32_t>(task.NodeInfo.size())) {
                walker.Report(fmt::format("RewardEquip names node {}, which the task does not have",
                                          equipment.NodeIndex));
            }
        }
    }
    CheckNumbered(walker, tables.TbSevenDay(), "TbSevenDay");
    const auto& days = tables.TbSevenDay().DataList();
    for (std::size_t i = 0; i < days.size(); ++i) {
        for (std::int32_t id : days[i]->TaskIDArr) {
            const auto* task = tables.TbTaskDetailInfo().GetOrDefault(id);
            // Leads from the day's task to its group. A task without a row or a group without a
            // row leaves this null and is passed over here.
            const auto* group = task == nullptr ? nullptr : tables.TbTaskOpen().GetOrDefault(task->GroupId);
            if (group != nullptr && group->TriggerType != TaskGroupTriggerType::Event) {
                walker.EnterRow("TbSevenDay", i, std::to_string(days[i]->ID));
                walker.Report(fmt::format("task {} is no task of the seven-day event", id));
            }
        }
    }
}

void CheckGuides(Walker& walker) {
    using GameConfig::Enum::GuideTriggerType;
    using GameConfig::Enum::GuideViewType;
    const auto& tables = walker.tables;
    RequireRow(walker, tables.TbGuide(), "TbGuide", 2);
    // Maps each group to its step with the lowest ID, whatever the file order. The pointers refer
    // to the table's own rows and own nothing.
    std::map<std::int32_t, const GameConfig::Player::Guide*> firstSteps;
    for (const auto* step : tables.TbGuide().DataList()) {
        // operator[] creates a null entry for a group seen for the first time, which the null test
        // below then fills.
        auto& first = firstSteps[step->Group];
        if (first == nullptr || step->ID < first->ID) {
            first = step;
        }
    }
    for (const auto& [group, step] : firstSteps) {
        auto trigger = step->TriggerType;
        // These three triggers wait for a particular value, so the first step has to carry it in
        // Parameter.
        bool triggered = trigger == GuideTriggerType::EvnetTrigger ||
                         trigger == GuideTriggerType::LvTrigger ||
                         trigger == GuideTriggerType::FunctionUnlock;
        EnterRowOf(walker, tables.TbGuide(), "TbGuide", step->ID);
        // This test must stay ahead of the next one. FunctionUnlock counts as triggered, so an
        // empty Parameter ends here and the next branch can read its front element.
        if (triggered && step->Parameter.empty()) {
            walker.Report(fmt::format("the first step of group {} needs its trigger in Parameter", group));
        } else if (trigger == GuideTriggerType::FunctionUnlock &&
                   tables.TbFunctionUnlock().GetOrDefault(
                       static_cast<std::int32_t>(step->Parameter.front())) == nullptr) {
            walker.Report(fmt::format("group {} waits for a function without a TbFunctionUnlock row", group));
        }
    }
    // Unlike the trigger check, which looks at first steps only, this covers the steps of the
    // whole table.
    const auto& steps = tables.TbGuide().DataList();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& step = *steps[i];
        if ((step.ViewType == GuideViewType::UnlockView || step.ViewType == GuideViewType::GuideView) &&
            step.ViewTypeParameter.empty()) {
            walker.EnterRow("TbGuide", i, std::to_string(step.ID));
            walker.Report("the step's window needs its ViewTypeParameter");
        }
    }
}

void CheckTalents(Walker& walker) {
    const auto& tables = walker.tables;
    CheckNumbered(walker, tables.TbTalentEntry(), "TbTalentEntry");
    const auto& rows = tables.TbTalentEntry().DataList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // VitalEntry of 0 or less marks a talent without a vital part, whose VitalDesc is not
        // looked at.
        if (rows[i]->VitalEntry > 0 && tables.TbTalentContent().GetOrDefault(rows[i]->VitalDesc) == nullptr) {
            walker.EnterRow("TbTalentEntry", i, std::to_string(rows[i]->ID));
            walker.Report("a vital talent needs its VitalDesc content row");
        }
    }
}

// The rolls walk lists by position: every WeightID must be its row's position, counted from 1.
template <typename Row>
void CheckPositions(Walker& walker, const std::vector<Row>& rows, std::string_view field) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Index 0 needs WeightID 1, index 1 needs 2, and so on. Unlike CheckNumbered this reports
        // each misplaced entry, at the row the caller has entered.
        if (rows[i].WeightID != static_cast<std::int32_t>(i) + 1) {
            walker.Report(fmt::format("{}[{}].WeightID must be {}", field, i, i + 1));
        }
    }
}

void CheckDailyShop(Walker& walker) {
    const auto& tables = walker.tables;
    CheckNumbered(walker, tables.TbShopDailyOpen(), "TbShopDailyOpen");
    // Several opening rows can share a kind; the set makes sure its weight tables are checked
    // once.
    std::set<GameConfig::Enum::DailyShopType> kinds;
    for (const auto* row : tables.TbShopDailyOpen().DataList()) {
        kinds.insert(row->ShopType);
    }
    for (auto kind : kinds) {
        const auto* goods = GameConfig::GetDailyGoods(tables, kind);
        const auto* props = GameConfig::GetDailyProp(tables, kind);
        const auto* discount = GameConfig::GetDailyDiscount(tables, kind);
        const auto* count = GameConfig::GetDailyCount(tables, kind);
        std::string name(EnumName(kind));
        // The checks below read all four rows, so a kind that lacks one is reported and left at
        // that.
        if (goods == nullptr || props == nullptr || discount == nullptr || count == nullptr) {
            walker.EnterTable("TbShopDailyOpen");
            walker.Report(fmt::format("the kind {} needs a row in each of the four weight tables", name));
            continue;
        }
        EnterRowOf(walker, tables.TbShopDailyGoods(), "TbShopDailyGoods", goods->ID);
        CheckPositions(walker, goods->GoodsWeight, "GoodsWeight");
        for (const auto& good : goods->GoodsWeight) {
            // A goods row fixes a quality and a type, and the item is then rolled among those with
            // the same two. One item row has to match both; a match on quality alone leaves
            // nothing to roll.
            bool offered =
                std::any_of(props->PropWeight.begin(), props->PropWeight.end(), [&](const auto& prop) {
                    return prop.Quality == good.Quality && prop.Type == good.Type;
                });
            if (!offered) {
                walker.Report(fmt::format("goods row {} has no item to roll: no {} item row of {} {}",
                                          good.WeightID, name, EnumName(good.Quality), EnumName(good.Type)));
            }
        }
        EnterRowOf(walker, tables.TbShopDailyProp(), "TbShopDailyProp", props->ID);
        CheckPositions(walker, props->PropWeight, "PropWeight");
        EnterRowOf(walker, tables.TbShopDailyDiscount(), "TbShopDailyDiscount", discount->ID);
        CheckPositions(walker, discount->DiscountWeight, "DiscountWeight");
        for (const auto& weight : discount->DiscountWeight) {
            // Written as a negated range so that a NaN is reported as well: its comparisons are
            // false, and a plain test for below 0 or above 1 would let it pass. 0 and 1 themselves
            // are allowed.
            if (!(weight.Discount >= 0.0f && weight.Discount <= 1.0f)) {
                walker.Report(fmt::format("discount row {} must lie within 0 and 1, not {}", weight.WeightID,
                                          weight.Discount));
            }
        }
        EnterRowOf(walker, tables.TbShopDailyCount(), "TbShopDailyCount", count->ID);
        CheckPositions(walker, count->CountWeight, "CountWeight");
    }
}

template <typename List> bool Contains(const List& list, const typename List::value_type& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// For each open pool the four rows of its type are fetched, then checked against each other: what
// the info row promises must be found in the quality rows, and what those draw must be found among
// the equipment.
void CheckPools(Walker& walker) {
    using GameConfig::Enum::DrawCardPoolType;
    const auto& tables = walker.tables;
    // The lookup is by the ID 1, so the row may stand anywhere in the file, but its type must be
    // EternalPool.
    const auto* eternal = tables.TbShopPoolOpen().GetOrDefault(1);
    if (eternal == nullptr || eternal->PoolType != DrawCardPoolType::EternalPool) {
        walker.EnterTable("TbShopPoolOpen");
        walker.Report("the eternal pool's section draws pool 1, which must be the EternalPool row");
    }
    const auto& pools = tables.TbShopPoolOpen().DataList();
    for (std::size_t i = 0; i < pools.size(); ++i) {
        auto type = pools[i]->PoolType;
        const auto* info = GameConfig::GetPoolInfo(tables, type);
        const auto* quality = GameConfig::GetPoolQuality(tables, type);
        const auto* equipment = GameConfig::GetPoolEquipment(tables, type);
        const auto* content = GameConfig::GetPoolContent(tables, type);
        walker.EnterRow("TbShopPoolOpen", i, std::to_string(pools[i]->ID));
        // Leaves this pool when one of the rows is absent, because the code below dereferences all
        // four.
        if (info == nullptr || quality == nullptr || equipment == nullptr || content == nullptr) {
            walker.Report("the pool needs a row in each of the four pool tables");
            continue;
        }
        const auto& q = quality->QualityWeigh;
        const auto& e = equipment->EquipmentWeigh;
        // One and the same quality row must fit both lists. If the rule wants Red weapons and the
        // pool has only Red armour and White weapons, nothing matches.
        auto matches = [&q](const auto& qualities, const auto& types) {
            return std::any_of(q.begin(), q.end(), [&](const auto& row) {
                return Contains(qualities, row.Quality) && Contains(types, row.Type);
            });
        };
        // Findings belong to the info row from here until the quality row is entered further down,
        // including those about pieces the equipment lacks for newcomers.
        EnterRowOf(walker, tables.TbShopPoolInfo(), "TbShopPoolInfo", info->ID);
        for (std::size_t r = 0; r < info->MustHitCfg.size(); ++r) {
            if (!matches(info->MustHitCfg[r].Quality, info->MustHitCfg[r].Type)) {
                walker.Report(fmt::format("must-hit rule {} matches no quality row of the pool", r));
            }
        }
        if (type == DrawCardPoolType::EternalPool && info->MustHitCfg.size() < 2) {
            walker.Report("the eternal pool shows two must-hit rules");
        }
        // A pool without newcomer settings skips this block. Only the first entry is read.
        if (!info->GreenerHitInfo.empty()) {
            const auto& greener = info->GreenerHitInfo.front();
            bool any = std::any_of(q.begin(), q.end(),
                                   [&](const auto& row) { return Contains(greener.Quality, row.Quality); });
            if (!any) {
                walker.Report("the newcomer qualities match no quality row of the pool");
            }
            // A PropID of -1 means no fixed item, so there is nothing to look for. Any other value
            // must be among the pool's pieces.
            if (greener.PropID != -1 && std::none_of(e.begin(), e.end(), [&](const auto& row) {
                    return row.EquipmentID == greener.PropID;
                })) {
                walker.Report(
                    fmt::format("the newcomer item {} is not among the pool's equipment", greener.PropID));
            }
            // The newcomer result draws a piece of its slots and of the rolled quality's kind.
            for (const auto& row : q) {
                // Without a fixed item, a piece is picked by slot and kind. Each quality row the
                // newcomer can roll therefore needs a piece that has one of the wanted slots and
                // the row's Type at once.
                if (greener.PropID == -1 && Contains(greener.Quality, row.Quality) &&
                    std::none_of(e.begin(), e.end(), [&](const auto& piece) {
                        return Contains(greener.Type, piece.EquipmentType) && piece.Type == row.Type;
                    })) {
                    walker.Report(
                        fmt::format("the newcomer draws {} pieces of its slots, and the pool has none",
                                    EnumName(row.Type)));
                }
            }
            // Newcomer draws take the least-owned wear slot, which can be any of them.
            for (int slot = 0; slot <= static_cast<int>(GameConfig::Enum::BackpackType::Shose); ++slot) {
                auto wear = static_cast<GameConfig::Enum::BackpackType>(slot);
                // Slots are tested one by one, without regard to quality or kind; a single piece
                // is enough to cover a slot.
                if (std::none_of(e.begin(), e.end(),
                                 [&](const auto& piece) { return piece.EquipmentType == wear; })) {
                    walker.Report(
                        fmt::format("newcomer draws may fill the {} slot, and the pool has no piece of it",
                                    EnumName(wear)));
                }
            }
        }
        // A draw has to be payable in some way: either prices are listed or KeyID names a key,
        // which takes an id above 0.
        if (info->PriceInfo.empty() && info->KeyID <= 0) {
            walker.Report("a pool without prices needs a key");
        }
        EnterRowOf(walker, tables.TbShopPoolQuality(), "TbShopPoolQuality", quality->ID);
        for (const auto& row : q) {
            // A roll picks the quality row first and a piece of its Type afterwards, so a row
            // whose Type no piece has would leave the draw without a result.
            if (std::none_of(e.begin(), e.end(), [&](const auto& piece) { return piece.Type == row.Type; })) {
                walker.Report(fmt::format("quality row {} draws {} pieces, and the pool has none",
                                          row.WeightID, EnumName(row.Type)));
            }
        }
        EnterRowOf(walker, tables.TbShopPoolEquipment(), "TbShopPoolEquipment", equipment->ID);
        for (const auto& piece : e) {
            const auto* item = tables.TbExternalPropItem().GetOrDefault(piece.EquipmentID);
            // The pool repeats each item's type and position, and the checks above rely on those
            // copies, so they must agree with the item's own row. An id without an item row is not
            // judged here.
            if (item != nullptr &&
                (item->PropType != piece.Type || item->BackpackType != piece.EquipmentType)) {
                walker.Report(fmt::format("row {} gives {} as another kind or position than its item row",
                                          piece.WeightID, piece.EquipmentID));
            }
        }
        EnterRowOf(walker, tables.TbShopPoolContent(), "TbShopPoolContent", content->ID);
        for (const auto& listed : content->PoolContentInfo) {
            // QualityWeightID refers to the WeightID of a quality row, not to a quality or a list
            // position.
            if (std::none_of(q.begin(), q.end(),
                             [&](const auto& row) { return row.WeightID == listed.QualityWeightID; })) {
                walker.Report(
                    fmt::format("item {} is listed under quality row {}, which the pool does not have",
                                listed.EquipmentID, listed.QualityWeightID));
            }
        }
    }
}

// Beyond what the schemas state, these two tables only need ids that run from 1 in file order.
void CheckShopOffers(Walker& walker) {
    CheckNumbered(walker, walker.tables.TbShopGoldCoin(), "TbShopGoldCoin");
    CheckNumbered(walker, walker.tables.TbShopChapterPack(), "TbShopChapterPack");
}

} // namespace

// The checks pass nothing to each other but the walker, which collects the findings. Their order
// decides only the order of the findings, and a new check has to enter its own table or row before
// it reports.
void CheckLobby(Walker& walker) {
    CheckItems(walker);
    CheckPacks(walker);
    CheckEquipment(walker);
    CheckChapters(walker);
    CheckPlayer(walker);
    CheckUnlocks(walker);
    CheckRedots(walker);
    CheckMessageTips(walker);
    CheckTasks(walker);
    CheckGuides(walker);
    CheckTalents(walker);
    CheckDailyShop(walker);
    CheckPools(walker);
    CheckShopOffers(walker);
}

} // namespace ContentCheck
