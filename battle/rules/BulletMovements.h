#pragma once

#include "battle/rules/BulletNormal.h"

// The bullet paths by movement kind. Every missing move parameter takes the default of its kind.

// What every movement shares: pooled, with the row's move parameters at hand.
class BulletMovement : public IBulletMoveAction<BulletNormal>, public engine::IPoolable {
public:
    void Release() override;
    void Clear() override {}

protected:
    // Move parameter `index` of the bullet's row, or `fallback` when the list is shorter.
    static float Param(const BulletNormal& bullet, int index, float fallback);
    // Where the bullet's owner stands now.
    static glm::vec2 OwnerPosition(const BulletNormal& bullet);
};

// Stays where it was made.
class BulletMovementNone final : public BulletMovement {
public:
    void OnInit(BulletNormal& bullet) override;
    void OnUpdate(float, GameComponents::Common::TransformComponent&, BulletNormal&) override {}
};

// Sits on its owner.
class BulletMovementFollow final : public BulletMovement {
public:
    void OnInit(BulletNormal&) override {}
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  BulletNormal& bullet) override;
};

// Straight on at the bullet's current speed; bounces off the view's edges when the row says so.
class BulletMovementLine final : public BulletMovement {
public:
    void OnInit(BulletNormal& bullet) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  BulletNormal& bullet) override;

private:
    glm::vec2 direction{0.0f, 1.0f};
    const class CameraService* camerService = nullptr;
};

// Turns from its direction toward one P0 radians round from it, at rate P1.
class BulletMovementCenCurve final : public BulletMovement {
public:
    void OnInit(BulletNormal& bullet) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  BulletNormal& bullet) override;

private:
    glm::vec2 direction{0.0f};
    float speed = 0.0f;
    glm::vec2 finalDirection{0.0f};
    float directionSpeed = 0.0f;
};

// Slows down and spins down at rate P0, from a spin of P1; both go on below zero.
class BulletMovementGyration final : public BulletMovement {
public:
    void OnInit(BulletNormal& bullet) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  BulletNormal& bullet) override;

private:
    float speed = 0.0f;
    float dampingSpeed = 0.0f;
    glm::vec2 direction{0.0f};
    float rotateSpeed = 0.0f;
};

// Rises and falls under gravity P0 while tilting toward its final angle.
class BulletMovementParabola final : public BulletMovement {
public:
    void OnInit(BulletNormal& bullet) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  BulletNormal& bullet) override;

private:
    glm::vec2 direction{0.0f};
    float speed = 0.0f;
    bool turn = false;
    float angle = 0.0f;
    float maxAngle = 0.0f;
    float gravitySpeed = 0.0f;
};

// Circles out from its owner, the radius growing at rate P0.
class BulletMovementSpiral final : public BulletMovement {
public:
    void OnInit(BulletNormal& bullet) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  BulletNormal& bullet) override;

private:
    float radius = 0.0f;
    float angle = 0.0f;
    float radiusSpeed = 0.0f;
};

// Circles its owner at radius P0, reached in P1 seconds, and shrinks back during its last P2 seconds.
class BulletMovementWheelFollow final : public BulletMovement {
public:
    void OnInit(BulletNormal& bullet) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  BulletNormal& bullet) override;

private:
    float radius = 0.0f;
    float angle = 0.0f;
    float maxRadius = 0.0f;
    bool needBack = false;
    bool needRealase = false;
    float expandTime = 0.0f;
    float backTime = 0.0f;
    float tempDt = 0.0f;
};

// Thrown along a curve to a point ahead, then done.
class BulletMovementCurve : public BulletMovement {
public:
    void OnInit(BulletNormal& bullet) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  BulletNormal& bullet) override;

protected:
    // The curve from the start through `side` (beside and below it) to `length` along the direction.
    void Lay(BulletNormal& bullet, float side, float length, float duration);

private:
    glm::vec2 p1{0.0f};
    glm::vec2 p2{0.0f};
    glm::vec2 p3{0.0f};
    float maxTime = 0.0f;
    float time = 0.0f;
};

// The same throw with the snake's own parameters.
class BulletMovementSnake final : public BulletMovementCurve {
public:
    void OnInit(BulletNormal& bullet) override;
};

// Curved legs, each ending on a freshly chosen target in view.
class BulletMovementWheelLocked final : public BulletMovement {
public:
    void OnInit(BulletNormal& bullet) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  BulletNormal& bullet) override;

private:
    glm::vec2 p1{0.0f};
    glm::vec2 p2{0.0f};
    glm::vec2 targetPoint{0.0f};
    float maxTime = 1.0f;
    float time = 0.0f;
};
