/*
 * Base fixture for the UI tests: it builds a camera and a root canvas in the shared main scene and
 * clears them after the test. Derived fixtures add objects with Box, call Layout once they have
 * changed something, and probe the result in canvas units measured from the centre. The object
 * pointers are borrowed from the scene and must not be used after TearDown.
 */
#pragma once

#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"

#include <gtest/gtest.h>

// A root canvas of 720 x 1280 over a 720 x 1280 screen, so canvas units are pixels.
class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(720, 1280);
        root = scene().Create("UIRoot");
        scene().Create("Camera", root)->AddComponent<engine::Camera>();
        canvasObject = scene().Create("Canvas", root);
        canvasObject->AddComponent<engine::RectTransform>();
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::CanvasScaler>();
        canvasObject->AddComponent<engine::GraphicRaycaster>();
        Layout();
    }
    void TearDown() override {
        // The event system and the scene are shared by the whole process, so a tap or an object
        // left behind would reach the next test.
        engine::EventSystem::Instance().Reset();
        scene().Clear();
    }
    static engine::Scene& scene() { return engine::Scene::Main(); }
    static void Layout() { engine::UiSystem::Instance().LayoutPass(); }

    // A rectangle object with an optional image under `parent`.
    engine::SceneObject* Box(const std::string& name, engine::SceneObject* parent, glm::vec2 size,
                             glm::vec2 at = {}, bool image = true) {
        engine::SceneObject* object = scene().Create(name, parent);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        if (image) {
            object->AddComponent<engine::UiImage>();
        }
        return object;
    }
    engine::Canvas* SubCanvas(engine::SceneObject* object, int order, bool override) {
        auto* sub = object->AddComponent<engine::Canvas>();
        sub->SetSortingOrder(order);
        sub->SetOverrideSorting(override);
        return sub;
    }
    // Moves a point from the canvas centre to screen pixels, y up: (0, 0) becomes (360, 640), half
    // of 720 x 1280.
    static glm::vec2 Screen(float x, float y) { return {360.0f + x, 640.0f + y}; }
    static std::vector<std::string> HitNames(float x, float y) {
        // Keeps the order of RaycastAll, so tests can take front() as the object that a touch
        // would reach first.
        std::vector<std::string> names;
        for (const auto& hit : engine::EventSystem::Instance().RaycastAll(Screen(x, y))) {
            names.push_back(hit.object->Name());
        }
        return names;
    }

    engine::SceneObject* root = nullptr;
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};
