#pragma once

#include "battle/world/ServiceBase.h"
#include "engine/events/EventBus.h"
#include "engine/scene/Handle.h"
#include "engine/view/Camera.h"
#include "shell/math/AABB.h"

#include <glm/vec2.hpp>

#include <string>

// Owns the battle camera's size, position and view bounds, and stores the size in the resume data.
class CameraService : public ServiceBase {
public:
    static constexpr float EPSILON = 1.1920929e-7f;
    // Far beyond any map's zoom; a larger saved size is no record this game wrote.
    static constexpr double MaxSavedSize = 1000.0;
    struct UserData {
        float size = 0.0f;
    };

    // Sets itself up when the battle starts.
    CameraService();

    float Size() const { return userData.size; }
    // Applies the size and sends the size-change event.
    void SetSize(float v);
    glm::vec2 CameraPosition() const { return cameraPosition; }
    void SetCameraPosition(glm::vec2 p);
    glm::vec2 CameraSize() const { return cameraSize; }
    const BroadPhasePhysic2D::AABBStruct& CameraBounds() const { return cameraBounds; }
    void SetCameraBounds(const BroadPhasePhysic2D::AABBStruct& value) { cameraBounds = value; }
    float DesignBoundsSize() const { return designBoundsSize; }
    void SetDesignBoundsSize(float value) { designBoundsSize = value; }
    engine::Camera* Camera() const { return camera.Get(); }
    void SetCamera(engine::Camera* value) { camera = value; }

    // Bounces a box of half extents `size` off the view's edges; the direction keeps its length.
    bool CalculateReflect(glm::vec2& position, glm::vec2 size, float rotate, glm::vec2& direction) const;
    bool IsOutofCamera(glm::vec2 position, glm::vec2 size, float rotate) const;
    bool IsOutofCamera(const BroadPhasePhysic2D::AABBStruct& box) const;

    // The map's design size sets the smallest zoom; a saved larger zoom is kept.
    void OnGameStart(float mapDesignSize);

    bool OnLoad(const std::string& text) override;
    std::string OnSave() override;
    void OnDestroy() override;
    std::string_view ClassName() const override { return "CameraService"; }

private:
    UserData userData;
    engine::Handle<engine::Camera> camera;
    BroadPhasePhysic2D::AABBStruct cameraBounds;
    float designBoundsSize = 4.0f;
    glm::vec2 cameraSize{0.0f};
    glm::vec2 cameraPosition{0.0f};
    engine::Subscription gameStart;
};
