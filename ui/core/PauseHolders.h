#pragma once

#include "engine/core/Singleton.h"
#include "engine/events/EventBus.h"

#include <set>
#include <string>

// Who holds the battle paused. The battle resumes only when the last holder lets go; a pause sent
// on the bus by anyone else (the pause procedure, a level-up) counts as a holder until its resume.
class PauseHolders : public engine::Singleton<PauseHolders> {
public:
    void Init() override;

    void Hold(const std::string& holder);
    void Release(const std::string& holder);
    bool Paused() const { return !holders.empty() || external; }

private:
    friend class engine::Singleton<PauseHolders>;
    PauseHolders() = default;

    std::set<std::string> holders;
    bool external = false;
    bool sending = false;
    engine::Subscription pause;
    engine::Subscription resume;
};
