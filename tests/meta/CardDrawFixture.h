#pragma once

#include "ShopFixture.h"

#include "meta/CardDrawAlgorithm.h"

#include <string>

// The green pool (pool 0) made small: White 600, Green 300 and Purple 100 of weight; a must-hit rule
// of 5 draws for purple equipment; a newcomer guarantee of purple within 2 draws (slot: weapons)
// with one newcomer draw more; a cycle of 10 draws with at most 1 purple. Pieces: two weapons, a
// coat and gloves; 30 draws a day. The other pools as shipped.
class CardDrawTest : public ShopTest {
protected:
    static constexpr int kGreenPool = 0;

    void SetUp() override {
        ShopTest::SetUp();
        Tables(PoolTables());
    }

    static Json GreenInfo() {
        return {
            {"ID", 1},
            {"PoolType", 0},
            {"ADGetCDTime", 24},
            {"DailyGetMaxTimes", 30},
            {"PriceInfo",
             {{{"Times", 1},
               {"CostID", 1001001},
               {"CostCount", 60},
               {"GiftsID", 1001002},
               {"GiftsCount", 200}},
              {{"Times", 10}, {"CostID", 1001001}, {"CostCount", 540}, {"GiftsID", 0}, {"GiftsCount", 0}}}},
            {"KeyID", 2001001},
            {"MustHitCfg", {{{"Times", 5}, {"Quality", {3}}, {"Type", {2}}}}},
            {"GreenerHitInfo",
             {{{"Times", 2}, {"Quality", {3}}, {"Type", {0}}, {"PropID", -1}, {"GreenerTimes", 1}}}},
            {"HitCircleTime", 10},
            {"HitMaxTime", 1}};
    }
    static Json GreenQuality() {
        const auto quality = [](int id, int q, int weight) {
            return Json{{"WeightID", id},
                        {"Quality", q},
                        {"Type", 2},
                        {"Probability", weight / 1000.0},
                        {"Weight", weight}};
        };
        return {{"ID", 1},
                {"PoolType", 0},
                {"QualityWeigh", {quality(1, 0, 600), quality(2, 1, 300), quality(3, 3, 100)}}};
    }
    static Json GreenEquipment(int coat = 3002001) {
        const auto piece = [](int id, int item, int slot) {
            return Json{{"WeightID", id},
                        {"EquipmentID", item},
                        {"Type", 2},
                        {"Weight", 10},
                        {"EquipmentType", slot}};
        };
        return {{"ID", 1},
                {"PoolType", 0},
                {"EquipmentWeigh",
                 {piece(1, 3001001, 0), piece(2, 3001002, 0), piece(3, coat, 1), piece(4, 3005001, 4)}}};
    }
    // The shipped pool tables with the green pool's rows replaced.
    static std::map<std::string, Json> PoolTables(Json info = GreenInfo(), Json quality = GreenQuality(),
                                                  Json equipment = GreenEquipment()) {
        const auto replaceGreen = [](const std::string& file, Json row) {
            Json rows = Json::parse(*GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, file));
            for (Json& shipped : rows)
                if (shipped["PoolType"] == 0)
                    shipped = row;
            return rows;
        };
        return {{"tbshoppoolinfo", replaceGreen("tbshoppoolinfo", std::move(info))},
                {"tbshoppoolquality", replaceGreen("tbshoppoolquality", std::move(quality))},
                {"tbshoppoolequipment", replaceGreen("tbshoppoolequipment", std::move(equipment))}};
    }

    // A fresh state of the green pool, as a new player has it.
    GameModule::NoramlDrawCardInfo FreshGreen() {
        Hub();
        return Draw().GetPoolInfo().at(kGreenPool);
    }
    // "id quality | must-hit newcomer newcomer-count cycle purples" after a draw.
    static std::string Line(const GameModule::EquipmentGetParam& piece,
                            const GameModule::NoramlDrawCardInfo& info) {
        return std::to_string(piece.ID) + " " + std::string(GameConfig::Enum::EnumName(piece.Quality)) +
               " | " + std::to_string(info.MustHitLeftTime.at(0)) + " " +
               std::to_string(info.GreenerHitTime.at(0)) + " " + std::to_string(info.GreenerHitTime.at(1)) +
               " " + std::to_string(info.HitCircleTime) + " " + std::to_string(info.HitTime);
    }
};
