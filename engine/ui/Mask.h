#pragma once

#include "engine/scene/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace engine {

// Cuts what lies below it to its own rectangle, to the pixel: parts outside are not drawn and take
// no touches. Masks inside masks cut to the overlap of all of them.
class Mask : public ComponentOf<Mask> {
public:
    static std::unique_ptr<Component> FromSettings(const nlohmann::json&) { return std::make_unique<Mask>(); }
};

} // namespace engine
