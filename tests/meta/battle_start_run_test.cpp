#include "meta/EquipmentData.h"
#include "meta/Records.h"
#include "meta/TalentModule.h"

#include "engine/storage/SettingsStore.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using namespace GameModule;

// The real game, self-playing into a battle: what the player owns in the lobby reaches the hero.
class BattleStartRun : public GameRunTest {
protected:
    BattleStartRun() : GameRunTest("quvarde-battle-start") {}

    // The hit points and damage the hero enters its battle with; (0, 0) when it never did.
    std::pair<float, float> HeroEntersWith() const {
        const fs::path log = folder / "run.log";
        const std::string command = "'" + binary.string() +
                                    "' --headless --self-play --frames 600 --data-dir '" + folder.string() +
                                    "' >/dev/null 2>'" + log.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        const std::string all = text.str();
        std::smatch match;
        static const std::regex line(
            "the hero enters the battle with ([0-9.]+) hit points and ([0-9.]+) damage");
        if (!std::regex_search(all, match, line))
            return {0.0f, 0.0f};
        return {std::stof(match[1]), std::stof(match[2])};
    }
};

TEST_F(BattleStartRun, TalentsAndWornEquipmentRaiseTheHero) {
    const auto [baseHp, baseDamage] = HeroEntersWith();
    ASSERT_GT(baseHp, 0.0f) << "the fresh player's battle never started";

    // Two hit-point and damage talents bought, a blue level-5 pistol and blue leather worn.
    fs::remove_all(folder);
    fs::create_directories(folder);
    engine::SettingsStore store(folder / engine::SettingsStore::FileName);
    store.SetString("ModuleData_TalentModule", ToJson(TalentData{{2, 0}}).dump());
    EquipmentData equipment;
    equipment.UIDIndex = 2;
    equipment.EquipmentInfoDic.Insert({101, 3001001, 5, PropQuality::Blue});
    equipment.EquipmentInfoDic.Insert({102, 3002001, 5, PropQuality::Blue});
    equipment.WearEquipmentDic = {{BackpackType::Weapons, 101}, {BackpackType::Clothes, 102}};
    store.SetString("ModuleData_EquipmentModule", ToJson(equipment).dump());
    ASSERT_TRUE(store.Save());

    const auto [hp, damage] = HeroEntersWith();
    EXPECT_GT(hp, baseHp);
    EXPECT_GT(damage, baseDamage);
}

} // namespace
