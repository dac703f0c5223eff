// Cost of building and submitting batched sprites per frame on the off-screen backend, and of
// the whole frame with the software rasteriser drawing them.
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/view/Camera.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

namespace {

struct Fixture {
    Fixture() {
        engine::StartPlatform({engine::Backend::Offscreen, 540, 960, "bench"});
        camera = scene.Create("Camera")->AddComponent<engine::Camera>();
        camera->SetSize(9.6f);
        engine::Image image(64, 64);
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            image.pixels[i] = static_cast<std::uint8_t>(i * 7);
        }
        texture = std::make_shared<const engine::Texture>(std::move(image), "bench");
    }
    ~Fixture() {
        scene.Clear();
        engine::StopPlatform();
    }
    engine::Scene scene;
    engine::Camera* camera = nullptr;
    std::shared_ptr<const engine::Texture> texture;
};

// One frame's worth of moving sprites: a matrix per sprite from its position, angle and size.
void Build(std::vector<engine::SpriteInstance>& instances, int count, float time) {
    instances.clear();
    for (int i = 0; i < count; ++i) {
        const float f = static_cast<float>(i);
        const glm::vec3 position{std::fmod(f * 0.37f + time, 10.8f) - 5.4f,
                                 std::fmod(f * 0.173f, 19.2f) - 9.6f, 0};
        glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
        m = glm::rotate(m, f + time, glm::vec3(0, 0, 1));
        m = glm::scale(m, glm::vec3(0.16f, 0.16f, 1.0f));
        instances.push_back(
            {m, {0.25f, 0.25f, 0.25f * static_cast<float>(i % 4), 0.0f}, engine::Color::White()});
    }
}

// With `timeDrawing` off only building and submitting is timed; the drawing runs untimed.
void RunFrames(benchmark::State& state, bool timeDrawing) {
    Fixture fixture;
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::SpriteInstance> instances;
    instances.reserve(static_cast<size_t>(count));
    float time = 0.0f;
    for (auto _ : state) {
        Build(instances, count, time);
        engine::Renderer::Instance().DrawBatch(fixture.camera->View(), fixture.texture, instances, 0);
        if (!timeDrawing) {
            state.PauseTiming();
        }
        engine::Renderer::Instance().Render();
        time += 1.0f / 60.0f;
        if (!timeDrawing) {
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BuildAndSubmit(benchmark::State& state) {
    RunFrames(state, false);
}
void WholeFrame(benchmark::State& state) {
    RunFrames(state, true);
}

BENCHMARK(BuildAndSubmit)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeFrame)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
