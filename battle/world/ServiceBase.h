#pragma once

#include <string>
#include <string_view>

namespace AttributeBridge {
struct SettleInfo;
}

// Base of the battle services. Every step does nothing here.
class ServiceBase {
public:
    virtual ~ServiceBase() = default;
    // After all services exist and all systems are initialised.
    virtual void OnInit() {}
    // Restores from a saved state text. False when the text does not parse or does not fit;
    // the battle then starts fresh.
    virtual bool OnLoad(const std::string&) { return true; }
    virtual void OnNew() {}
    virtual void OnStart() {}
    // The state as text; empty means nothing to save.
    virtual std::string OnSave() { return {}; }
    virtual void OnDestroy() {}
    // Adds what the service knows of the battle to its settlement.
    virtual void OnSettle(AttributeBridge::SettleInfo&) const {}
    // The key of the saved state: the class name.
    virtual std::string_view ClassName() const = 0;
};
