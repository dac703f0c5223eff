#include "battle/rules/BulletService.h"

void BulletService::AddModData(const GameConfig::Internal::EffectModifyBulletCfg& config) {
    const auto append = [](std::vector<GameConfig::Struct::EffetInfo>& to,
                           const std::vector<GameConfig::Struct::EffetInfo>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    for (int id : config.Group) {
        std::shared_ptr<BulletModData>& entry = modDatas[id];
        if (entry == nullptr) {
            entry = std::make_shared<BulletModData>();
        }
        if (config.Res) {
            entry->modRes = config.Res;
        }
        append(entry->modHitEffects, config.HitEffects);
        append(entry->modExtraHitEffects, config.ExtraHitEffects);
        append(entry->modExtraDestroyEffects, config.ExtraDestroyEffects);
        entry->modScale = config.Scale;
    }
}
