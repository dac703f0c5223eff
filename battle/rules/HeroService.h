#pragma once

#include "battle/rules/Attributes.h"
#include "battle/world/ServiceBase.h"

#include <glm/vec2.hpp>

#include <memory>

// The player's hero: its entity, position and attribute set.
class HeroService final : public ServiceBase {
public:
    // The hero's set for the battle, from the hero row's attributes, with its derived values,
    // regeneration and hit protection; kept as heroAttributes.
    std::shared_ptr<Attributes> NewAttributes();

    std::string_view ClassName() const override { return "HeroService"; }

    int heroEntity = -1;
    glm::vec2 heroPosition{0.0f};
    std::shared_ptr<Attributes> heroAttributes;

private:
    void OnChangeHP(float hp);
};
