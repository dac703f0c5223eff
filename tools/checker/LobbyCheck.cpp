#include "tools/checker/LobbyCheck.h"

#include "config/lobby/EquipmentLookup.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace ContentCheck {

namespace {

using GameConfig::Enum::BackpackType;
using GameConfig::Enum::PropQuality;
using GameConfig::Enum::PropType;

constexpr int kQualityCount = 11;
constexpr int kChestRanks = 3;
constexpr int kChallengeRanks = 3;
constexpr int kGoldRandomValues = 6;
constexpr int kSignInDays = 7;
constexpr int kSignInBoxes = 5;

// Reports on one row of a table; the row is found by key so the finding names its index.
template <typename Table>
void EnterRowOf(Walker& walker, const Table& table, std::string_view name,
                const typename Table::KeyType& key) {
    const auto& rows = table.DataList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->TableKey() == key) {
            walker.EnterRow(name, i, GameConfig::KeyText(key));
            return;
        }
    }
    walker.EnterTable(name);
}

template <typename Table>
void RequireRow(Walker& walker, const Table& table, std::string_view name, std::int32_t id) {
    if (table.GetOrDefault(id) == nullptr) {
        walker.EnterTable(name);
        walker.Report(fmt::format("the game needs the row {}", id));
    }
}

// Rows whose ids must run 1, 2, 3 ... in file order.
template <typename Table>
void CheckNumbered(Walker& walker, const Table& table, std::string_view name, int first = 1) {
    const auto& rows = table.DataList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->TableKey() != first + static_cast<int>(i)) {
            walker.EnterRow(name, i, GameConfig::KeyText(rows[i]->TableKey()));
            walker.Report(fmt::format("rows must be numbered from {} in file order without gaps", first));
            return;
        }
    }
}

void CheckDistinct(Walker& walker, const std::vector<GameConfig::Struct::PropInfo>& props,
                   std::string_view what) {
    std::set<std::int32_t> seen;
    for (const auto& prop : props) {
        if (!seen.insert(prop.PropID).second) {
            walker.Report(
                fmt::format("{} names item {} twice; the claim keys its rewards by item", what, prop.PropID));
        }
    }
}

void CheckItems(Walker& walker) {
    const auto& items = walker.tables.TbExternalPropItem();
    for (std::int32_t id = 1001001; id <= 1001007; ++id) {
        RequireRow(walker, items, "TbExternalPropItem", id);
        const auto* row = items.GetOrDefault(id);
        if (row != nullptr && GameConfig::IsEquipmentType(row->PropType)) {
            EnterRowOf(walker, items, "TbExternalPropItem", id);
            walker.Report("a currency may not be equipment");
        }
    }
    for (std::int32_t id : {2001001, 2006001, 2006002, 2006003}) {
        RequireRow(walker, items, "TbExternalPropItem", id);
    }
    const auto& list = items.DataList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& item = *list[i];
        bool equipment = GameConfig::IsEquipmentType(item.PropType);
        if (equipment != GameConfig::IsWearPosition(item.BackpackType)) {
            walker.EnterRow("TbExternalPropItem", i, std::to_string(item.ID));
            walker.Report(equipment ? "equipment needs a wear position"
                                    : "a counted item may not take a wear position");
        }
        if (equipment && walker.tables.TbEquipmentItemInfo().GetOrDefault(item.ID) == nullptr) {
            walker.EnterRow("TbExternalPropItem", i, std::to_string(item.ID));
            walker.Report("equipment needs its TbEquipmentItemInfo row");
        }
    }
}

// A pack opens into its entries, which may be packs again; none may lead back to itself.
void CheckPacks(Walker& walker) {
    const auto& packs = walker.tables.TbExternalRandomProp();
    const auto& list = packs.DataList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::set<std::int32_t> seen;
        std::vector<std::int32_t> open{list[i]->ID};
        bool loops = false;
        while (!open.empty() && !loops) {
            const auto* pack = packs.GetOrDefault(open.back());
            open.pop_back();
            for (const auto& entry : pack->PropWeight) {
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

void CheckEquipment(Walker& walker) {
    const auto& tables = walker.tables;
    const auto& items = tables.TbExternalPropItem().DataList();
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
        for (auto quality : {PropQuality::White, PropQuality::Purple, PropQuality::Red}) {
            auto weapon = GameConfig::BattleWeaponId(item.ID, quality);
            if (!weapon || tables.InWeapon().GetOrDefault(*weapon) == nullptr) {
                walker.EnterRow("TbExternalPropItem", i, std::to_string(item.ID));
                walker.Report(
                    fmt::format("the weapon has no InWeapon row for quality {}", EnumName(quality)));
            }
        }
    }
    for (const auto& [type, position] : kinds) {
        for (int q = 0; q < kQualityCount; ++q) {
            const auto& attributes = tables.TbEquipmentAttribute().DataList();
            bool found = std::any_of(attributes.begin(), attributes.end(), [&](const auto* row) {
                return row->Key.PropType == type && row->Key.BackpackType == position &&
                       static_cast<int>(row->Key.Quality) == q;
            });
            if (!found) {
                walker.EnterTable("TbEquipmentAttribute");
                walker.Report(
                    fmt::format("no row for {} {} at quality {}", EnumName(type), EnumName(position), q));
            }
        }
    }
    std::int32_t highest = 0;
    for (int q = 0; q < kQualityCount; ++q) {
        auto quality = static_cast<PropQuality>(q);
        std::int32_t upper = GameConfig::GetUpperLevel(tables, quality);
        highest = std::max(highest, upper);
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
    for (std::int32_t level = 1; level < highest; ++level) {
        const auto* row = tables.TbEquipmentUpgradeMaterial().GetOrDefault(level);
        if (row == nullptr) {
            walker.EnterTable("TbEquipmentUpgradeMaterial");
            walker.Report(fmt::format("no row for level {} below the highest cap {}", level, highest));
        } else if (row->DrawingArray.size() < 6) {
            EnterRowOf(walker, tables.TbEquipmentUpgradeMaterial(), "TbEquipmentUpgradeMaterial", level);
            walker.Report("DrawingArray needs one element per wear position");
        }
    }
    // Materials stand in for pieces in non-similar merges and are paid out by downgrades.
    const auto& rules = tables.TbEquipmentSynthesis().DataList();
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const auto& rule = *rules[i];
        std::vector<PropQuality> needed;
        if (rule.Synthesisable && !rule.Similar) {
            needed.push_back(rule.MatQuality);
        }
        if (rule.Decompose) {
            needed.push_back(rule.DecQuality);
        }
        for (auto quality : needed) {
            for (int slot = 0; slot < 6; ++slot) {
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
        if (item != nullptr && item->BackpackType != BackpackType::Material) {
            walker.EnterRow("TbEquipmentSynthesisMatMap", i, std::to_string(materials[i]->ID));
            walker.Report("PropID must be an item with BackpackType Material");
        }
    }
}

void CheckChapters(Walker& walker) {
    const auto& tables = walker.tables;
    CheckNumbered(walker, tables.TbChapterMain(), "TbChapterMain");
    const auto& chapters = tables.TbChapterMain().DataList();
    if (chapters.empty()) {
        walker.EnterTable("TbChapterMain");
        walker.Report("the game needs at least one chapter");
    }
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const auto& chapter = *chapters[i];
        walker.EnterRow("TbChapterMain", i, std::to_string(chapter.ID));
        if (chapter.TimeArr.size() != kChestRanks ||
            !std::is_sorted(chapter.TimeArr.begin(), chapter.TimeArr.end())) {
            walker.Report("TimeArr needs three ascending survival marks");
        }
        if (chapter.ChestPropRewards.size() != kChestRanks) {
            walker.Report("ChestPropRewards needs one list per chest rank");
        }
        if (chapter.ChestEquipmentRewards.size() > kChestRanks) {
            walker.Report("ChestEquipmentRewards has more lists than chest ranks");
        }
        if (chapter.GoldRandom.size() != kGoldRandomValues) {
            walker.Report("GoldRandom needs three (minimum, maximum) pairs");
        } else {
            for (std::size_t pair = 0; pair < kGoldRandomValues; pair += 2) {
                if (chapter.GoldRandom[pair] > chapter.GoldRandom[pair + 1]) {
                    walker.Report(
                        fmt::format("GoldRandom pair {} has its minimum above its maximum", pair / 2));
                }
            }
        }
        if (tables.TbPatrolRevenue().GetOrDefault(chapter.ID) == nullptr) {
            walker.Report("the chapter needs its TbPatrolRevenue row");
        }
        if (tables.TbChallenge().GetOrDefault(chapter.ID) == nullptr) {
            walker.Report("the chapter needs its TbChallenge row");
        }
    }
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
    RequireRow(walker, tables.TbOthers(), "TbOthers", 1);
    if (const auto* tuning = tables.TbOthers().GetOrDefault(1)) {
        EnterRowOf(walker, tables.TbOthers(), "TbOthers", 1);
        if (tuning->EnegryReplyTime <= 0) {
            walker.Report("EnegryReplyTime must be above 0");
        }
        if (tuning->EnegryBuyPrice.size() <
            static_cast<std::size_t>(std::max(tuning->EnegryDailyBuyTimes, 0))) {
            walker.Report("EnegryBuyPrice needs a price for each daily purchase");
        }
    }
    const auto& signIn = tables.TbSignIn();
    for (int day = 0; day < kSignInDays; ++day) {
        const auto* row = signIn.GetOrDefault(day);
        if (row == nullptr) {
            RequireRow(walker, signIn, "TbSignIn", day);
            continue;
        }
        EnterRowOf(walker, signIn, "TbSignIn", day);
        CheckDistinct(walker, row->SignInRewards.front(), "the day's reward");
        if (day < kSignInBoxes && row->BoxRewards.empty()) {
            walker.Report("a milestone box needs at least one reward list");
        }
        for (const auto& box : row->BoxRewards) {
            CheckDistinct(walker, box, "a box reward");
        }
    }
}

} // namespace

void CheckLobby(Walker& walker) {
    CheckItems(walker);
    CheckPacks(walker);
    CheckEquipment(walker);
    CheckChapters(walker);
    CheckPlayer(walker);
}

} // namespace ContentCheck
