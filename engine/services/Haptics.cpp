/*
 * Keeps a switch that is off at first and logs each pulse as its enum number, 0 for Light.
 */
#include "engine/services/Haptics.h"

#include "engine/core/Log.h"

namespace engine {

void LogHaptics::SetEnabled(bool enabled) {
    enabled_ = enabled;
    log::Debug("haptics {}", enabled ? "on" : "off");
}

void LogHaptics::Play(HapticImpact impact) {
    if (enabled_) {
        log::Debug("haptic pulse {}", static_cast<int>(impact));
    }
}

} // namespace engine
