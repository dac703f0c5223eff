#pragma once

#include "engine/ui/RectTransform.h"

#include <vector>

namespace engine {
class SceneObject;
class Text;
} // namespace engine

namespace GameUI {

// The part of a text's rectangle its lines cover, placed by its alignment.
engine::WorldBounds InkOf(const engine::Text& text);

// What the screen shows under the tutorial's overlay, so that its finger and skip button find a
// place that hides none of it: the texts, icons, cards and buttons of the shown windows, as drawn
// (clipped by their masks). Backdrops are left out: graphics holding the highlighted control and
// panels too big to be anything else.
class GuideRoom {
public:
    // Reads every shown window but `overlay`; `focus` is the highlighted control. The controls beside
    // it under `row`, its parent, count more than other pictures: a finger over one would seem to
    // point at it.
    GuideRoom(const engine::SceneObject& overlay, const engine::WorldBounds& screen,
              const engine::WorldBounds& focus, const engine::SceneObject* row);

    // Keeps `box` clear from now on, above all else: the highlight, then the finger.
    void Reserve(const engine::WorldBounds& box);
    // The first of `candidates` that lies inside the screen and hides the least; `candidates` is
    // ordered by preference and must hold one at least.
    engine::WorldBounds Best(const std::vector<engine::WorldBounds>& candidates) const;
    // How much `box` hides, texts and reserved boxes counting most; 0 for a clear place.
    float Hidden(const engine::WorldBounds& box) const;

private:
    struct Shown {
        engine::WorldBounds box;
        float weight;
    };
    void Collect(const engine::SceneObject& object, engine::WorldBounds clip, float alpha, bool inRow);

    engine::WorldBounds screen;
    engine::WorldBounds focus;
    const engine::SceneObject* row;
    std::vector<Shown> shown;
};

} // namespace GameUI
