/*
 * Pairs each component's registered name with the FromSettings function that builds it from JSON;
 * a changed name no longer matches templates written with the old one.
 */
#include "engine/anim/Register.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Standins.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register("Animator", Animator::FromSettings);
    registry.Register("Animation", Animation::FromSettings);
    registry.Register("SkeletonAnimation", SkeletonAnimation::FromSettings);
    registry.Register("ParticleSystem", ParticleSystem::FromSettings);
}

} // namespace engine
