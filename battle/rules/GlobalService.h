#pragma once

#include "battle/bridge/Attributes.h"
#include "battle/world/ServiceBase.h"

#include <memory>

// The battle-wide attribute set: monster multipliers, drop chances, extra bosses, the darkness.
class GlobalService final : public ServiceBase {
public:
    GlobalService() : attributes(NewAttributes()) {}

    // A set with every global default; a change of DRAK_RANGE is announced on the bus.
    static std::shared_ptr<Attributes> NewAttributes();

    void OnDestroy() override { attributes.reset(); }
    std::string_view ClassName() const override { return "GlobalService"; }

    std::shared_ptr<Attributes> attributes;
};
