/*
 * Lets equipment tests grant pieces and check both what the module stores and the change events it
 * sends. The base set-up runs first, then the hub is made, and only then does the fixture
 * subscribe, so `seen` fills with the changes a test causes. A granted piece is followed by its
 * uid, which the look-up helper takes.
 */
#pragma once

#include "MetaFixture.h"

#include "meta/EquipmentHelper.h"
#include "meta/EquipmentModule.h"

#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <iterator>
#include <tuple>
#include <vector>

// Item ids of the shipped tables the equipment tests use.
namespace Items {
inline constexpr int Pistol = 3001001;
inline constexpr int Shotgun = 3001002;
inline constexpr int Judge = 3101001; // S-grade weapon
inline constexpr int Leather = 3002001;
inline constexpr int Gloves = 3005001;
inline constexpr int WeaponDrawing = 2002001;
inline constexpr int ClothesDrawing = 2002002;
inline constexpr int PurpleWeaponMaterial = 2004001;
inline constexpr int DrawingPack = 2005001;
inline constexpr int Key = 2001001;
inline constexpr int DailyPoints = 2006001;
} // namespace Items

// The equipment module over the shipped tables, with its change events recorded in order.
class EquipmentTest : public MetaTest {
protected:
    using Change = std::tuple<GameModule::EquipmentChange, int, GameModule::BackpackType>;

    void SetUp() override {
        MetaTest::SetUp();
        // Reached before subscribing, so a change sent while the hub is being made does not land
        // in `seen`.
        Hub();
        changes = engine::EventBus::Instance().Subscribe(
            GameEvents::ModuleEvent::Get().EquipmentOnItemChange,
            [this](GameModule::EquipmentChange change, int id, GameModule::BackpackType type) {
                seen.emplace_back(change, id, type);
            });
    }

    GameModule::EquipmentModule& Equip() { return Hub().EquipmentModule(); }
    // Grants one piece and returns its uid.
    int Give(int id, GameModule::PropQuality quality = GameModule::PropQuality::White, int level = 1) {
        EXPECT_EQ(Equip().GetEquipment({id, level, quality}, GameModule::ChangeReason::Normal),
                  GameModule::ErrorCode::Success);
        // Relies on a new piece standing last in the dictionary, and on the grant above having
        // succeeded.
        return std::prev(Equip().GetEquipmentInfoDic().end())->UID;
    }
    // The look-up result is dereferenced unchecked: pass only the uid of a piece still owned.
    const GameModule::EquipmentStructInfo& Piece(int uid) { return *Equip().GetEquipmentInfoDic().Find(uid); }
    int Props(int id) { return Equip().GetPropInfoDic().Count(id); }
    float Stat(GameModule::DataFieldName name) { return Fields().GetDataField(name); }

    engine::Subscription changes;
    std::vector<Change> seen;
};
