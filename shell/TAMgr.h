#pragma once

#include "engine/core/Singleton.h"
#include "engine/events/EventBus.h"
#include "engine/services/Analytics.h"

#include <string>
#include <string_view>

// Identifies the device to the analytics service, attaches the game account after a login, and
// forwards the game's events (a kind with a map of properties).
class TAMgr : public engine::Singleton<TAMgr> {
public:
    // An event is named by its kind's name.
    enum class TAType {
        DrawCard,
        Retention,
        Challenge,
        SelectSkill,
        Settlement,
        Ad,
        Task,
        Function,
        Guide,
        Prop,
        Talent,
        Patrol,
        Equipment,
        Shop,
        User,
    };
    static std::string_view Name(TAType type);

    // The analytics application id (a service setting).
    static const std::string& APPID();

    void Init() override;
    void Release() override;

    void OnLoginSuccess();
    void Track(TAType tAType, const engine::EventProperties& Values);
    void Track(std::string_view key, const engine::EventProperties& Values);

private:
    friend class engine::Singleton<TAMgr>;
    TAMgr() = default;

    engine::Subscription loginSubscription_;
};
