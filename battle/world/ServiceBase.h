#pragma once

#include <string>
#include <string_view>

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
    // The key of the saved state: the class name.
    virtual std::string_view ClassName() const = 0;
};
