#pragma once

namespace engine {

enum class HapticImpact { Light, Medium, Heavy };

class HapticsService {
public:
    virtual ~HapticsService() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void Play(HapticImpact impact) = 0;
};

// A desktop has no motor to drive: pulses are logged at debug level while switched on.
class LogHaptics : public HapticsService {
public:
    void SetEnabled(bool enabled) override;
    void Play(HapticImpact impact) override;

private:
    bool enabled_ = false;
};

} // namespace engine
