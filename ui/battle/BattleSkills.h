#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace GameUI {

// One skill group the hero owns, as the battle dialogs list it.
struct OwnedSkill {
    int groupId = 0;
    int icon = 0;
    // Source text of the group's name, on the common sheet.
    std::string name;
    // Every skill id the group holds (its level list and its statistics list), for damage shares.
    std::vector<int> skills;
    int level = 1;
    // Kind flags of the group row: NORMAL goes to the first row, the rest to the second.
    bool normal = true;
    bool height = false;
};

// What the dialogs read of the skill-group service: the owned groups in store order.
class IBattleSkills {
public:
    virtual ~IBattleSkills() = default;
    virtual std::vector<OwnedSkill> Owned() const = 0;

    // Borrowed until replaced; null lists nothing.
    static void Set(const IBattleSkills* skills);
    static std::vector<OwnedSkill> Current();
};

// Lists the owned groups in two rows of cells, normal groups in the first, the others in the second;
// cells past the owned groups are hidden, groups past a full row are left out. `show` fills one cell.
template <typename Cell, std::size_t N, typename Show>
void ShowOwnedSkills(const std::array<Cell*, N>& normalRow, const std::array<Cell*, N>& otherRow, Show show) {
    for (const auto* row : {&normalRow, &otherRow}) {
        for (Cell* cell : *row) {
            if (cell != nullptr) {
                cell->SetDisplay(false);
            }
        }
    }
    std::size_t normal = 0;
    std::size_t other = 0;
    for (const OwnedSkill& skill : IBattleSkills::Current()) {
        std::size_t& next = skill.normal ? normal : other;
        const auto& row = skill.normal ? normalRow : otherRow;
        if (next >= row.size() || row[next] == nullptr) {
            continue;
        }
        Cell* cell = row[next++];
        cell->SetDisplay(true);
        show(*cell, skill);
    }
}

} // namespace GameUI
