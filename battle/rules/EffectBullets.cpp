/*
 * Turns effects into bullets or into changes to bullets. The summon and split kinds work once in
 * OnStart and clear isRunning, so they end after starting; the modify kind does its work in OnInit
 * and takes no updates. Run-time parameters say where a bullet starts or which bullet hit, and the
 * bullet service supplies attribute records and keeps modifications.
 */
#include "battle/rules/EffectBullets.h"

#include "battle/rules/BattleServices.h"
#include "battle/rules/BulletService.h"
#include "battle/rules/EffectParmas.h"
#include "config/battle/EmitterTables.h"
#include "config/battle/ModifyTables.h"
#include "shell/ConfigMgr.h"
#include "shell/math/MathHelper.h"

void EffectSummonBullet::OnStart() {
    EffectParmas::TransformInfo at;
    const glm::vec2 position = GetUserParmas(at) ? at.position : OwnerPosition();
    // The effect goes back to its pool now: the step keeps its own copies.
    GameMgr::Instance().DelayExecute(
        [bullet = id, position, caster = casterEntity, owner = ownerEntity, parent = parent,
         ratio = damageRatio] {
            FireBullet(bullet, position, MathHelper::up2, caster, owner, parent, ratio);
        },
        0.0f);
    isRunning = false;
}

void EffectBulletSplit::OnStart() {
    isRunning = false;
    const auto* config = Row(ConfigMgr::Instance().Tables().InEffectBulletSplit());
    EffectParmas::BulletInfo hit;
    if (config == nullptr || !GetUserParmas(hit)) {
        return;
    }
    // The generation travels in the bullet's own record. With SplitTimes 2, a fresh bullet (0)
    // yields pieces marked 1, those yield pieces marked 2, and a piece marked 2 would need 3, so
    // it stops there.
    const int generation = hit.attributes.splitTimes + 1;
    if (generation > config->SplitTimes) {
        return;
    }
    GameMgr& mgr = GameMgr::Instance();
    auto& transforms = *mgr.Pool().TransformPool;
    // The hit bullet may have lost its transform by now; the position copied into its record then
    // serves instead.
    const glm::vec2 position =
        transforms.Has(hit.entity) ? transforms.Get(hit.entity).position : hit.attributes.position;
    const float base = MathHelper::Angle(hit.attributes.direction);
    // A row without a positive Value splits the bullet into copies of its own id.
    const int piece = config->Value > 0 ? config->Value : hit.id;
    // Dividing by SplitCount + 1 keeps the pieces off both edges of the range. Angles -30 to 30
    // with two pieces give a step of 20 degrees, so they leave at -10 and +10 from the old
    // direction.
    const float step = (config->Angle.y - config->Angle.x) * MathHelper::Deg2Rad /
                       static_cast<float>(config->SplitCount + 1);
    BulletService* bullets = BattleService<BulletService>();
    for (int i = 1; i <= config->SplitCount; ++i) {
        const float angle = config->Angle.x * MathHelper::Deg2Rad + base + step * static_cast<float>(i);
        BulletAttribute record =
            bullets != nullptr ? bullets->NewAttributes(config->Value) : BulletAttribute{};
        record.position = position;
        record.direction = MathHelper::Direction(angle);
        record.splitTimes = generation;
        mgr.CreateBullet(piece, casterEntity, ownerEntity, parent, damageRatio, record);
    }
}

void EffectModifyBullet::OnInit() {
    EffectBase::OnInit();
    const auto* config = Row(ConfigMgr::Instance().Tables().InEffectModifyBullet());
    BulletService* bullets = BattleService<BulletService>();
    if (config != nullptr && bullets != nullptr) {
        bullets->AddModData(*config);
    }
}
