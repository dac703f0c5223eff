/*
 * Draws a moving test scene with two cameras, one for the world and one for the text above it. The
 * constructor loads the atlas and the hero's frames, scatters the movers, lays the floor and
 * registers two hooks. From then on Step advances the clock and the movers in the update phase,
 * and Draw turns that state into sprites in the render phase. The hero's path, frames and flash
 * and the repeated sound follow that one clock. Without the atlas or the hero's frames the
 * matching part is left out and the rest still draws.
 */
#include "app/SpriteDemo.h"

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

constexpr float kHalfHeight = 9.6f;
constexpr float kPixelsPerUnit = 100.0f;

// Fixed seed, so every run (and every screenshot) shows the same scene.
struct Random {
    // Xorshift on 32 bits: a non-zero state never becomes zero, while a zero one would stay zero
    // for good. Next divides by 2^32, which gives values from just above 0 up to 1.
    std::uint32_t state = 2463534242u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 4294967296.0f;
    }
    float Range(float low, float high) { return low + (high - low) * Next(); }
};

glm::mat4 Place(glm::vec2 position, float angle, glm::vec2 size) {
    // Works on a vertex in reverse: scaled first, then turned, then moved. Another order would
    // stretch the turned sprite or swing it round the world's origin.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(position, 0.0f));
    m = glm::rotate(m, angle, glm::vec3(0, 0, 1));
    return glm::scale(m, glm::vec3(size, 1.0f));
}

engine::Camera* MakeCamera(const char* name, float depth, bool clears) {
    engine::SceneObject* object = engine::Scene::Main().Create(name);
    object->SetLocalPosition({0, 0, -10});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->SetSize(kHalfHeight);
    camera->SetDepth(depth);
    camera->SetClears(clears);
    return camera;
}

} // namespace

SpriteDemo::SpriteDemo(int spriteCount) {
    camera_ = MakeCamera("Main Camera", 0, true);
    guiCamera_ = MakeCamera("UICamera", 1, false);
    guiCamera_->Owner()->SetTag("GuiCamera");
    atlas_ = engine::Assets::Instance().LoadAtlas("SpriteAtlas/Demo");
    hero_ = engine::Assets::Instance().LoadFrames("Frame/DemoHero");
    if (atlas_) {
        // These point into the atlas's own sprites, which atlas_ keeps alive while the movers use
        // them.
        std::vector<const engine::Sprite*> kinds;
        for (const auto& [name, sprite] : atlas_->sprites) {
            if (name != "tile") {
                kinds.push_back(&sprite);
            }
        }
        const float halfWidth = camera_->HalfExtents().x;
        Random random;
        movers_.reserve(static_cast<size_t>(spriteCount));
        for (int i = 0; i < spriteCount; ++i) {
            const float speed = random.Range(0.3f, 2.5f);
            const float heading = random.Range(0.0f, 6.2831853f);
            // Values in braces are evaluated left to right, so the random draws come in a fixed
            // order and the scene repeats.
            movers_.push_back({{random.Range(-halfWidth, halfWidth), random.Range(-kHalfHeight, kHalfHeight)},
                               {std::sin(heading) * speed, std::cos(heading) * speed},
                               random.Range(0.0f, 6.28f),
                               random.Range(-3.0f, 3.0f),
                               random.Range(0.5f, 1.1f),
                               kinds[static_cast<size_t>(i) % kinds.size()]});
        }
        if (const engine::Sprite* tile = atlas_->Find("tile")) {
            // Runs up to one tile past the far edges so that no gap shows there. The floor never
            // moves, so it is built once, unlike the movers' instances.
            for (float y = -kHalfHeight; y < kHalfHeight + 0.64f; y += 0.64f) {
                for (float x = -halfWidth; x < halfWidth + 0.64f; x += 0.64f) {
                    floor_.push_back(
                        {Place({x, y}, 0.0f, {0.64f, 0.64f}), tile->UV(), engine::Color::White()});
                }
            }
        }
    }
    engine::Audio::Instance().PlayMusic("Sound/Common/demo_music.ogg");
    engine::log::Info("demo: {} sprites", movers_.size());

    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    update_ = loop.AddHook(engine::FramePhase::Update, [this] { Step(engine::Time::DeltaTime()); });
    draw_ = loop.AddHook(engine::FramePhase::Render, [this] { Draw(); });
}

void SpriteDemo::Step(float dt) {
    time_ += dt;
    const glm::vec2 half = camera_->HalfExtents();
    for (Mover& mover : movers_) {
        mover.position += mover.velocity * dt;
        mover.angle += mover.spin * dt;
        for (int axis = 0; axis < 2; ++axis) {
            // Put back on the edge as well as turned round: left outside, a mover could flip again
            // next frame and stick. At an edge of 9.6, 9.7 moving at 2 becomes 9.6 moving at -2.
            if (std::abs(mover.position[axis]) > half[axis]) {
                mover.position[axis] = std::copysign(half[axis], mover.position[axis]);
                mover.velocity[axis] = -mover.velocity[axis];
            }
        }
    }
    if (time_ >= nextSound_) {
        engine::Audio::Instance().PlaySound("Sound/Common/demo_pickup.ogg");
        nextSound_ = time_ + 0.5f;
    }
}

void SpriteDemo::Draw() {
    engine::Renderer& renderer = engine::Renderer::Instance();
    if (atlas_) {
        renderer.DrawBatch(camera_->View(), atlas_->texture, floor_, 0);
        instances_.clear();
        for (const Mover& mover : movers_) {
            // A sprite 128 pixels wide at scale 0.5 comes out 128 * 0.5 / 100 = 0.64 units wide.
            const glm::vec2 size =
                glm::vec2(mover.sprite->width, mover.sprite->height) * (mover.scale / kPixelsPerUnit);
            instances_.push_back(
                {Place(mover.position, mover.angle, size), mover.sprite->UV(), engine::Color::White()});
        }
        renderer.DrawBatch(camera_->View(), atlas_->texture, instances_, 2);
    }
    const glm::vec2 heroAt{std::sin(time_ * 0.7f) * 2.0f, std::cos(time_ * 0.5f) * 3.0f};
    if (hero_ && !hero_->clips.empty() && !hero_->clips[0].frames.empty()) {
        const engine::FrameClip& clip = hero_->clips[0];
        // A clip of 4 frames lasting 0.8 s is at phase 0.375 after 1.1 s, which is 1.5 frames in,
        // so frame 1 shows. The minimum keeps an index rounded up to the frame count in range.
        const float phase = std::fmod(time_, clip.during) / clip.during;
        const auto frame = std::min(clip.frames.size() - 1, static_cast<size_t>(phase * clip.frames.size()));
        const engine::Sprite& sprite = clip.frames[frame];
        // Full at each whole second and gone a quarter of a second later: 0.125 s past it is 0.5,
        // drawn at 0.4.
        const float flash = std::max(0.0f, 1.0f - std::fmod(time_, 1.0f) * 4.0f);
        renderer.DrawSprite(camera_->View(), sprite,
                            Place(heroAt, 0.0f, glm::vec2(sprite.width, sprite.height) / 100.0f),
                            engine::Color::White(), {1, 1, 1, flash * 0.8f}, 5);
    }
    engine::ScreenOverlay& darkness = camera_->Overlay();
    darkness.enabled = true;
    darkness.color = {0, 0, 0.05f, 0.6f};
    // The hole is given in viewport coordinates, so the hero's world position is converted on each
    // draw for the light to follow it.
    darkness.holeCenter = glm::vec2(camera_->WorldToViewport({heroAt, 0.0f}));
    darkness.holeRadius = 0.28f;
    darkness.softness = 0.12f;

    engine::TextStyle title;
    title.pixelSize = 40;
    title.pixelsPerUnit = kPixelsPerUnit / 2.0f;
    renderer.DrawText(guiCamera_->View(), "Quvarde sprite demo", title, {0, 8.2f, 0}, 0);
    title.color = {1.0f, 0.85f, 0.3f, 1.0f};
    renderer.DrawText(guiCamera_->View(), "精灵演示：中文文本", title, {0, 7.0f, 0}, 0);
    const engine::RenderStats& stats = renderer.LastStats();
    engine::TextStyle small;
    small.pixelSize = 26;
    small.pixelsPerUnit = kPixelsPerUnit / 2.0f;
    renderer.DrawText(
        guiCamera_->View(),
        fmt::format("{} sprites · {} batches · {} draw calls", stats.quads, stats.batches, stats.drawCalls),
        small, {0, -8.6f, 0}, 0);
}
