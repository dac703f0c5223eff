/*
 * Fills the factories that make bullet behaviours and movements, and merges modification rows into
 * one entry per bullet id. NewAttributes hands out that entry as a shared pointer, so a later
 * AddModData also reaches bullets that already hold it.
 */
#include "battle/rules/BulletService.h"

#include "battle/rules/BulletMovements.h"

using GameConfig::Enum::BulletMoveType;
using GameConfig::Enum::BulletType;

BulletService::BulletService() {
    bulletFactory.Register<BulletNormal>(BulletType::NORMAL);
    // LASER and RECT_LASER have no movement: such bullets stand still.
    bulletNormalMoveFactory.Register<BulletMovementNone>(BulletMoveType::NONE)
        .Register<BulletMovementLine>(BulletMoveType::LINE)
        .Register<BulletMovementWheelFollow>(BulletMoveType::WHEEL_FOLLOW)
        .Register<BulletMovementParabola>(BulletMoveType::PARABOLA)
        .Register<BulletMovementCenCurve>(BulletMoveType::CEN_CURVE)
        .Register<BulletMovementFollow>(BulletMoveType::FOLLOW)
        .Register<BulletMovementGyration>(BulletMoveType::GYRATION)
        .Register<BulletMovementCurve>(BulletMoveType::CURVE)
        .Register<BulletMovementSnake>(BulletMoveType::SNAKE)
        .Register<BulletMovementWheelLocked>(BulletMoveType::WHEEL_LOCKED)
        .Register<BulletMovementSpiral>(BulletMoveType::SPIRAL);
}

void BulletService::AddModData(const GameConfig::Internal::EffectModifyBulletCfg& config) {
    const auto append = [](std::vector<GameConfig::Struct::EffetInfo>& to,
                           const std::vector<GameConfig::Struct::EffetInfo>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    for (int id : config.Group) {
        // Looking up a new id inserts a null pointer, and the reference lets the next lines fill
        // that slot in place.
        std::shared_ptr<BulletModData>& entry = modDatas[id];
        if (entry == nullptr) {
            entry = std::make_shared<BulletModData>();
        }
        // A row without a look keeps the earlier one, whereas the scale is replaced each time: 1.5
        // followed by 2 leaves 2, not 3.
        if (config.Res) {
            entry->modRes = config.Res;
        }
        append(entry->modHitEffects, config.HitEffects);
        append(entry->modExtraHitEffects, config.ExtraHitEffects);
        append(entry->modExtraDestroyEffects, config.ExtraDestroyEffects);
        entry->modScale = config.Scale;
    }
}
