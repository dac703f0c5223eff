#pragma once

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

} // namespace GameUI
