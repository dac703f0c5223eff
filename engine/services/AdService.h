#pragma once

#include "engine/core/Lifetime.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdNoticeKind {
    Loaded,
    LoadFailed,
    Displayed,
    Clicked,
    RevenuePaid,
    Hidden,
    DisplayFailed,
    RewardReceived
};

// One rewarded-ad notification; every listener hears every unit's notices.
struct AdNotice {
    AdNoticeKind kind;
    std::string unitId;
};

// A rewarded-video mediation service. Notices are delivered on the main thread.
class AdService {
public:
    using Listener = std::function<void(const AdNotice&)>;

    virtual ~AdService() = default;
    virtual void Initialize(std::string_view sdkKey, std::function<void()> onInitialized) = 0;
    virtual bool IsReady(std::string_view unitId) = 0;
    virtual void Load(std::string_view unitId) = 0;
    virtual void Show(std::string_view unitId) = 0;

    // The listener stays silent once `owner` has expired; a default token listens for the whole run.
    void Listen(LifeToken owner, Listener listener);

protected:
    void Notify(const AdNotice& notice);

private:
    struct Entry {
        LifeToken owner;
        Listener listener;
    };
    std::vector<Entry> listeners_;
};

} // namespace engine
