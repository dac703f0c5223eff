/*
 * Gives layouts a name for each interface component listed here by registering a factory under it.
 * The registry is filled in one pass and the function keeps nothing itself.
 */
#include "ui/core/InterfaceComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "ui/core/AdsButtonHelperComponent.h"
#include "ui/core/ButtonEffect.h"
#include "ui/core/CircleImage.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/ItemEquipWidget.h"
#include "ui/core/MaskClickCheck.h"
#include "ui/core/ObjectComponents.h"
#include "ui/core/RewardButtons.h"
#include "ui/core/TweenUtil.h"
#include "ui/core/UIEffectDepth.h"
#include "ui/core/UINotchAdapter.h"

void RegisterInterfaceComponents(engine::ComponentRegistry& registry) {
    // The strings are the names layouts refer to, so their spelling, as in PropBtton or the
    // lower-case itemEquipmentAnimEvent, must match the layouts exactly; renaming a class does not
    // mean renaming its string.
    const std::pair<const char*, engine::ComponentRegistry::Factory> factories[] = {
        {"ButtonEffect", ButtonEffect::FromSettings},
        {"AdsButton", AdsButton::FromSettings},
        {"AdsButtonHelper", AdsButtonHelperComponent::FromSettings},
        {"PropBtton", PropBtton::FromSettings},
        {"ChildInitComponent", ChildInitComponent::FromSettings},
        {"ParticleRendererExt", ParticleRendererExt::FromSettings},
        {"UIParticleLayerHelper", UIParticleLayerHelper::FromSettings},
        {"UIEffectDepth", UIEffectDepth::FromSettings},
        {"UINotchAdapter", UINotchAdapter::FromSettings},
        {"CircleImage", CircleImage::FromSettings},
        {"TweenUtil", TweenUtil::FromSettings},
        {"MaskClickCheck", MaskClickCheck::FromSettings},
        {"EquipmentItem", EquipmentItem::FromSettings},
        {"itemEquipmentAnimEvent", itemEquipmentAnimEvent::FromSettings},
    };
    for (const auto& [name, factory] : factories) {
        // A name already registered keeps its factory, so a second call changes nothing.
        if (!registry.Has(name)) {
            registry.Register(name, factory);
        }
    }
}
