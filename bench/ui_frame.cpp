/*
 * Measures the processor cost of one interface frame on a large, busy screen. The screen is built
 * once in the main scene; each timed frame then scrolls the lists, lays everything out, submits
 * the drawing, renders it and casts one touch. The renderer runs on a device that drops what it
 * receives, so no real drawing enters the figure. The renderer and the scene are shared, so each
 * run starts the one and fills the other, then empties and stops them at the end.
 */
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds every vertex a real device would get, then throws them away: the cost measured is ours.
class DiscardingDevice final : public engine::RenderDevice {
public:
    // The same size as the canvas built below, 720 by 1280.
    glm::ivec2 OutputSize() const override { return {720, 1280}; }
    void BeginFrame() override {}
    void FillRect(const glm::vec4&, const engine::Color&) override {}
    void SetClip(const glm::vec4*) override {}
    void Draw(const engine::Texture*, engine::TextureMode, const engine::Vertex* vertices, int count,
              const int*, int) override {
        // Marks the vertex pointer and the count as used, so the compiler can't drop the work that
        // produced them.
        benchmark::DoNotOptimize(vertices);
        benchmark::DoNotOptimize(count);
    }
    void EndFrame() override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    void ForgetTexture(std::uint64_t) override {}
};

engine::Scene& Scene() {
    return engine::Scene::Main();
}

engine::SceneObject* Box(const std::string& name, engine::SceneObject* parent, glm::vec2 size, glm::vec2 at) {
    engine::SceneObject* object = Scene().Create(name, parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return object;
}

engine::SceneObject* Panel(const std::string& name, engine::SceneObject* parent, glm::vec2 size,
                           glm::vec2 at) {
    engine::SceneObject* object = Box(name, parent, size, at);
    object->AddComponent<engine::UiImage>()->SetColor({0.2f, 0.3f, 0.5f, 1.0f});
    return object;
}

// Texts are taken out of raycasting, which leaves the panels as the targets for the touch cast
// each frame.
engine::Text* Label(const std::string& text, engine::SceneObject* parent, glm::vec2 size, glm::vec2 at) {
    auto* label = Box("m_text", parent, size, at)->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(22);
    label->SetRaycastTarget(false);
    return label;
}

// A row of a list: background, icon, badge, button, and four texts (one of them two lines).
void RowTemplate(engine::SceneObject* content) {
    engine::SceneObject* row = Panel("Row", content, {300, 90}, {});
    Panel("Icon", row, {70, 70}, {-110, 0});
    Panel("Badge", row, {20, 20}, {-80, 30});
    engine::SceneObject* button = Panel("m_btn_Go", row, {80, 50}, {100, -10});
    button->AddComponent<engine::Button>();
    Label("Go", button, {80, 50}, {});
    // Label names every object "m_text"; this one is renamed because the list callback looks it up
    // as "Name" to fill in the row.
    Label("Name", row, {150, 30}, {0, 25})->Owner()->SetName("Name");
    Label("Level 1", row, {150, 30}, {0, 0});
    Label("A short description that wraps", row, {150, 40}, {0, -25});
}

// The scroll pointers are borrowed from the scene, which owns the components, so they must not be
// used once the scene is cleared.
struct Lobby {
    std::vector<engine::ScrollRect*> scrolls;
    int graphics = 0;
};

// A lobby-like screen: top and bottom bars, a masked grid of `gridCells` cells (six graphics each,
// three of them text) and four scrolling lists.
Lobby BuildLobby(int gridCells) {
    Lobby lobby;
    engine::SceneObject* root = Scene().Create("UIRoot");
    Scene().Create("Camera", root)->AddComponent<engine::Camera>();
    engine::SceneObject* canvasObject = Box("Canvas", root, {720, 1280}, {});
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::CanvasScaler>();
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    for (int bar = 0; bar < 2; ++bar) {
        // Half the canvas height less half the bar's, 640 - 50, gives the 590 that puts the bars
        // flush with the top and bottom edges when measured from the centre.
        engine::SceneObject* strip = Panel("Bar", canvasObject, {720, 100}, {0, bar == 0 ? 590.0f : -590.0f});
        for (int i = 0; i < 6; ++i) {
            engine::SceneObject* slot =
                Panel("Slot", strip, {110, 80}, {-300.0f + 120.0f * static_cast<float>(i), 0});
            Panel("Icon", slot, {40, 40}, {-30, 0});
            Label(std::to_string(1000 * i) + " 金币", slot, {70, 40}, {20, 0});
        }
    }
    engine::SceneObject* grid = Box("Grid", canvasObject, {720, 400}, {0, 300});
    grid->AddComponent<engine::Mask>();
    for (int i = 0; i < gridCells; ++i) {
        // Nine cells to a row: cell 20 is column 2 of row 2, at x -150 and y 0. With 270 cells
        // there are 30 rows, the last at y -2160, so most of the grid lies far outside its
        // 400-high masked box.
        const glm::vec2 at{-300.0f + 75.0f * static_cast<float>(i % 9),
                           160.0f - 80.0f * static_cast<float>(i / 9)};
        engine::SceneObject* cell = Panel("Cell", grid, {70, 75}, at);
        Panel("Frame", cell, {66, 66}, {});
        Panel("Icon", cell, {50, 50}, {});
        Label("x" + std::to_string(i), cell, {60, 24}, {0, -25});
        Label("Lv." + std::to_string(i % 30), cell, {60, 24}, {0, 25});
        Label("装备", cell, {60, 24}, {0, 0});
    }
    for (int list = 0; list < 4; ++list) {
        // The lists stand at x -270, -90, 90 and 270; at 170 wide, a step of 180 leaves a gap of
        // 10 between them.
        const glm::vec2 at{-270.0f + 180.0f * static_cast<float>(list), -200.0f};
        engine::SceneObject* view = Panel("List", canvasObject, {170, 860}, at);
        view->AddComponent<engine::Mask>();
        engine::SceneObject* content = Box("Content", view, {170, 0}, {});
        // The content and its row are made before the scroll and list components, whose settings
        // refer to them by the names "Content" and "Row".
        RowTemplate(content);
        auto* scroll = static_cast<engine::ScrollRect*>(
            view->AddComponent(engine::ScrollRect::FromSettings({{"content", "Content"}})));
        auto* listView = static_cast<engine::ListView*>(
            view->AddComponent(engine::ListView::FromSettings({{"template", "Row"}, {"spacing", 4}})));
        // Each of the 500 entries is filled on request: the callback takes an item made from the
        // template and sets only its name, so the other texts stay as the template has them.
        listView->Init(500, [](engine::ListView& owner, int index) {
            engine::SceneObject* item = owner.NewItem("Row");
            item->Find("Name")->GetComponent<engine::Text>()->SetText("物品 " + std::to_string(index));
            return item;
        });
        lobby.scrolls.push_back(scroll);
    }
    // Counted once, after the lists are set up but before the first layout pass, so the reported
    // figure doesn't follow rows made later. The bars give 2 x 19 graphics and 270 cells give
    // 1,620, or 1,658 before the lists are added.
    std::vector<engine::Graphic*> all;
    root->GetComponentsInChildren(all);
    lobby.graphics = static_cast<int>(all.size());
    return lobby;
}

// One interface frame: layout, draw submission and the raycast of one touch.
void UiFrame(benchmark::State& state) {
    engine::Renderer& renderer = engine::Renderer::Instance();
    renderer.Start(std::make_unique<DiscardingDevice>());
    Lobby lobby = BuildLobby(static_cast<int>(state.range(0)));
    engine::UiSystem& ui = engine::UiSystem::Instance();
    // Lays out the new screen once untimed, so that the first full layout doesn't weigh on the
    // measured frames.
    ui.LayoutPass();
    // Picks the scroll direction: frames 0 to 119 move by 7, frames 120 to 239 by -7, so the lists
    // travel up to 840 units one way and then back.
    int frame = 0;
    for (auto _ : state) {
        // The lists keep moving, so rows scroll in and out and get refilled.
        const float step = (frame++ / 120) % 2 == 0 ? 7.0f : -7.0f;
        for (engine::ScrollRect* scroll : lobby.scrolls) {
            scroll->Scroll({0.0f, step});
        }
        ui.LayoutPass();
        ui.Draw();
        renderer.Render();
        benchmark::DoNotOptimize(engine::EventSystem::Instance().RaycastAll({360.0f, 400.0f}));
    }
    state.counters["graphics"] = lobby.graphics;
    // The screen lives in the main scene and would otherwise still be there for a later run; it is
    // cleared while the renderer is still running.
    Scene().Clear();
    renderer.Stop();
}
// About 2,000 graphics, half of them text.
BENCHMARK(UiFrame)->Arg(270)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
