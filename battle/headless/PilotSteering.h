#pragma once

#include <glm/vec2.hpp>

#include <optional>

class GameService;

// The automatic pilot's hand on the stick: away from the threats near the hero (monsters and their
// bullets, the nearest counting most), toward the drops when none is close, and back toward where
// it started when it strays. Its way depends only on the battle's state, so a seeded battle replays.
class PilotSteering {
public:
    explicit PilotSteering(const GameService& service);

    // The way for this frame; called once a frame, it notes where the hero started.
    glm::vec2 Next();
    // The way from the hero's and the monsters' positions as they stand.
    glm::vec2 Steer() const;

private:
    const GameService& service;
    int frame = 0;
    // Where the hero started: the pilot keeps within reach of it, away from the map's edges.
    std::optional<glm::vec2> home;
};
