#pragma once

#include "engine/assets/Atlas.h"
#include "engine/core/FrameLoop.h"
#include "engine/render/Renderer.h"
#include "engine/view/Camera.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

// A scene that exercises the presentation layer: thousands of batched sprites bouncing about,
// a frame-animated sprite that flashes, darkness around it, and English and Chinese text.
class SpriteDemo {
public:
    explicit SpriteDemo(int spriteCount);
    SpriteDemo(const SpriteDemo&) = delete;
    SpriteDemo& operator=(const SpriteDemo&) = delete;

private:
    struct Mover {
        glm::vec2 position;
        glm::vec2 velocity;
        float angle;
        float spin;
        float scale;
        const engine::Sprite* sprite;
    };
    void Step(float dt);
    void Draw();

    engine::Camera* camera_ = nullptr;
    engine::Camera* guiCamera_ = nullptr;
    std::shared_ptr<const engine::Atlas> atlas_;
    std::shared_ptr<const engine::FrameSheet> hero_;
    std::vector<Mover> movers_;
    std::vector<engine::SpriteInstance> instances_;
    std::vector<engine::SpriteInstance> floor_;
    float time_ = 0.0f;
    float nextSound_ = 0.0f;
    engine::Hook update_;
    engine::Hook draw_;
};
