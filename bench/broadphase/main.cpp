// Scenes of one hero, a chasing swarm, flying hero bullets and static bounds, run through the real
// physics step; pairs checked against brute force and pair finding timed against Box2D's tree.
#include "battle/world/GameStatus.h"
#include "battle/world/MathHelper.h"
#include "battle/world/physics/CollisionEventSystem.h"
#include "battle/world/physics/Physic2DSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace GameComponents::Physic2D;
using BroadPhasePhysic2D::AABB;
using BroadPhasePhysic2D::BroadphaseHelper;
using BroadPhasePhysic2D::GameCollision;
using GameComponents::Common::TransformComponent;
using Names = GameDefine::CollisionLayer;
using Clock = std::chrono::steady_clock;

constexpr int WarmFrames = 120;
constexpr int MeasuredFrames = 240;
constexpr int CheckEvery = 40;
// Camera of half width 6 on a portrait screen; the grid keeps 1.5 x its view.
const glm::vec2 BoundsHalf = glm::vec2(6.0f, 6.0f * 16.0f / 9.0f) * 1.5f;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

std::uint64_t Key(int a, int b) {
    const auto lo = static_cast<std::uint32_t>(std::min(a, b));
    const auto hi = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

enum class Layout { Uniform, Swarm };

// Medians over the measured frames: other work on the machine shows up as spikes, not as a shift.
struct Samples {
    std::vector<double> step[7];
    std::vector<double> whole;
    std::vector<double> ours;
    std::vector<double> box2d;
};

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

struct Figures {
    Samples samples;
    double step[7] = {};
    double whole = 0;
    double ours = 0;
    double box2d = 0;
    double pairs = 0;
    int checks = 0;
    int lost = 0;
    int extra = 0;
    int box2dMismatch = 0;
};

// The same bodies, in the same frames, in a Box2D dynamic tree: fat boxes, moved proxies re-query.
class TreePairs {
public:
    std::uint64_t Update(const std::vector<int>& entities, const std::vector<AABB>& boxes,
                         const std::vector<char>& inBounds, const std::vector<int>& layers,
                         const std::vector<char>& statics) {
        proxies_.resize(entities.size(), -1);
        moved_.clear();
        for (std::size_t i = 0; i < entities.size(); ++i) {
            const b2AABB box{{boxes[i].Min.x, boxes[i].Min.y}, {boxes[i].Max.x, boxes[i].Max.y}};
            if (!inBounds[i]) {
                if (proxies_[i] >= 0) {
                    tree_.DestroyProxy(proxies_[i]);
                    proxies_[i] = -1;
                }
                continue;
            }
            if (proxies_[i] < 0) {
                proxies_[i] = tree_.CreateProxy(box, reinterpret_cast<void*>(i));
                moved_.push_back(static_cast<int>(i));
            } else if (!statics[i] && tree_.MoveProxy(proxies_[i], box, b2Vec2(0.0f, 0.0f))) {
                moved_.push_back(static_cast<int>(i));
            } else if (!statics[i]) {
                // Inside its fat box: not re-inserted, but its tight pairs still change.
                moved_.push_back(static_cast<int>(i));
            }
        }
        movedFlag_.assign(entities.size(), 0);
        for (int i : moved_) {
            movedFlag_[i] = 1;
        }
        count_ = 0;
        checksum_ = 0;
        for (int i : moved_) {
            query_ = i;
            const b2AABB box{{boxes[i].Min.x, boxes[i].Min.y}, {boxes[i].Max.x, boxes[i].Max.y}};
            boxes_ = &boxes;
            layers_ = &layers;
            statics_ = &statics;
            tree_.Query(this, box);
        }
        return count_;
    }
    bool QueryCallback(int proxyId) {
        const int other = static_cast<int>(reinterpret_cast<std::intptr_t>(tree_.GetUserData(proxyId)));
        if (other == query_ || (movedFlag_[other] && other > query_)) {
            return true;
        }
        const AABB& a = (*boxes_)[query_];
        const AABB& b = (*boxes_)[other];
        if (((*statics_)[query_] && (*statics_)[other]) || !a.Overlap(b)) {
            return true;
        }
        const int la = (*layers_)[query_];
        const int lb = (*layers_)[other];
        if (!GameCollision::CheckTrigger(la, lb) && !GameCollision::CheckCollistion(la, lb)) {
            return true;
        }
        ++count_;
        checksum_ ^= Key(query_, other) * 0x9E3779B97F4A7C15ull;
        return true;
    }
    std::uint64_t Checksum() const { return checksum_; }

private:
    b2DynamicTree tree_;
    std::vector<int> proxies_;
    std::vector<int> moved_;
    std::vector<char> movedFlag_;
    const std::vector<AABB>* boxes_ = nullptr;
    const std::vector<int>* layers_ = nullptr;
    const std::vector<char>* statics_ = nullptr;
    int query_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t checksum_ = 0;
};

class Scene {
public:
    Scene(int monsters, int bullets, Layout layout) : random_(7 + monsters + bullets) {
        systems_.Emplace<GameSystems::Physic2DSystem>();
        systems_.Emplace<GameSystems::CollisionEventSystem>();
        systems_.Init();
        physics_ = static_cast<GameSystems::Physic2DSystem*>(systems_.All()[0].get());
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        hero_ = Body(Names::Hero, ColliderType::Circle, glm::vec2(0.0f), glm::vec2(0.4f), 1.0f, 1);
        const float side = 100.0f;
        const float disc = std::sqrt(static_cast<float>(monsters) / (3.14159265f * 1.5f));
        for (int i = 0; i < monsters; ++i) {
            glm::vec2 p;
            if (layout == Layout::Uniform) {
                p = glm::vec2(unit(random_) - 0.5f, unit(random_) - 0.5f) * side;
            } else {
                const float a = unit(random_) * 6.2831853f;
                const float r = disc * std::sqrt(unit(random_)) + 1.0f;
                p = glm::vec2(std::sin(a), std::cos(a)) * r;
            }
            monsters_.push_back(Body(Names::Monster, ColliderType::Circle, p,
                                     glm::vec2(0.3f + 0.3f * unit(random_)), 1.0f, 0));
        }
        for (int i = 0; i < bullets; ++i) {
            const int e =
                Body(Names::HeroBullet, ColliderType::Circle, glm::vec2(0.0f), glm::vec2(0.15f), 1.0f, 0);
            const float a = unit(random_) * 6.2831853f;
            bulletDirs_.push_back(glm::vec2(std::sin(a), std::cos(a)));
            Transform(e).position = bulletDirs_.back() * (unit(random_) * 15.0f);
            bullets_.push_back(e);
        }
        for (int i = 0; i < 20; ++i) {
            const glm::vec2 p = glm::vec2(unit(random_) - 0.5f, unit(random_) - 0.5f) * 40.0f;
            const glm::vec2 size = i % 2 == 0 ? glm::vec2(3.0f, 0.5f) : glm::vec2(0.5f, 3.0f);
            bounds_.push_back(Body(Names::Bounds, ColliderType::Rect, p, size, 0.0f, INT_MAX));
        }
    }

    ~Scene() {
        systems_.Destroy();
        world_.Destroy();
    }

    // Timed alone, or with Box2D and the brute-force check between the pair step and the contacts
    // (the scene replays the same way, so a second run meets the same bodies).
    Figures Run(bool compare) {
        Figures f;
        compare_ = compare;
        for (int frame = 0; frame < WarmFrames + MeasuredFrames; ++frame) {
            Steer(frame);
            const bool measured = frame >= WarmFrames;
            const bool check = measured && (frame - WarmFrames) % CheckEvery == 0;
            Step(measured ? &f : nullptr, check);
        }
        for (int i = 0; i < 7; ++i) {
            f.step[i] = Median(f.samples.step[i]);
        }
        f.whole = Median(f.samples.whole);
        f.ours = Median(f.samples.ours);
        f.box2d = Median(f.samples.box2d);
        f.pairs /= MeasuredFrames;
        return f;
    }

private:
    int Body(const char* layer, ColliderType type, glm::vec2 position, glm::vec2 size, float mass,
             int level) {
        const int e = world_.NewEntity();
        world_.GetPool<TransformComponent>().Add(e).position = position;
        ColliderComponent& collider = world_.GetPool<ColliderComponent>().Add(e);
        collider.ColliderType = type;
        collider.Layer = GameCollision::Instance()->GetLayerIndexByName(layer);
        collider.SetSize(size);
        collider.SetOffset(glm::vec2(0.0f));
        RigBodyComponent& body = world_.GetPool<RigBodyComponent>().Add(e);
        body.SetMass(mass);
        body.CollistionLevel = level;
        all_.push_back(e);
        return e;
    }
    TransformComponent& Transform(int e) { return world_.GetPool<TransformComponent>().Get(e); }
    RigBodyComponent& Rig(int e) { return world_.GetPool<RigBodyComponent>().Get(e); }

    // What the rules would do before the physics step: the hero walks a circle, monsters chase
    // it, bullets fly out and come back to the hero; the camera box follows the hero.
    void Steer(int frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        Rig(hero_).TryMove(glm::vec2(std::cos(t * 0.5f), -std::sin(t * 0.5f)), 3.0f);
        const glm::vec2 hero = Transform(hero_).position;
        for (int e : monsters_) {
            const glm::vec2 to = hero - Transform(e).position;
            const float d = glm::length(to);
            Rig(e).TryMove(d > 0.0f ? to / d : glm::vec2(0.0f), 2.0f);
        }
        for (std::size_t i = 0; i < bullets_.size(); ++i) {
            if (glm::length(Transform(bullets_[i]).position - hero) > 15.0f) {
                Transform(bullets_[i]).position = hero;
            }
            Rig(bullets_[i]).TryMove(bulletDirs_[i], 8.0f);
        }
        BroadphaseHelper::WorldBounds = BroadPhasePhysic2D::AABBStruct(BoundsHalf, hero, 0.0f);
    }

    void Step(Figures* f, bool check) {
        GameSystems::Physic2DSystem& p = *physics_;
        const auto t0 = Clock::now();
        p.InitBroadphaseRef();
        const auto t1 = Clock::now();
        p.UpdateRigbodyTransform();
        const auto t2 = Clock::now();
        p.UpdateBroadphase();
        const auto t3 = Clock::now();
        p.CalculatePair();
        const auto t4 = Clock::now();
        if (f != nullptr && compare_) {
            Compare(*f, check);
        }
        const auto t5 = Clock::now();
        p.ResloveCollisions();
        const auto t6 = Clock::now();
        p.Raytracing();
        const auto t7 = Clock::now();
        const int pairs = p.Grid().Pairs().Count();
        p.ClearPairs();
        const auto t8 = Clock::now();
        benchmark::DoNotOptimize(pairs);
        if (f == nullptr) {
            return;
        }
        const Clock::duration d[7] = {t1 - t0, t2 - t1, t3 - t2, t4 - t3, t6 - t5, t7 - t6, t8 - t7};
        double whole = 0;
        for (int i = 0; i < 7; ++i) {
            f->samples.step[i].push_back(Micros(d[i]));
            whole += Micros(d[i]);
        }
        f->samples.whole.push_back(whole);
        f->samples.ours.push_back(Micros(d[2] + d[3]));
        f->pairs += pairs;
    }

    // The same bodies through Box2D's tree every frame; on checked frames also brute force over every
    // body, from the components rather than the grid's boxes.
    void Compare(Figures& f, bool check) {
        const std::size_t n = all_.size();
        boxes_.resize(n);
        inBounds_.resize(n);
        layers_.resize(n);
        statics_.resize(n);
        in_.clear();
        std::vector<AABB>& boxes = boxes_;
        std::vector<char>& inBounds = inBounds_;
        std::vector<int>& layers = layers_;
        std::vector<char>& statics = statics_;
        std::vector<int>& in = in_;
        // Box2D's bodies make their boxes too, so the tree's time starts with them.
        const auto start = Clock::now();
        for (std::size_t i = 0; i < n; ++i) {
            const TransformComponent& t = Transform(all_[i]);
            const ColliderComponent& c = world_.GetPool<ColliderComponent>().Get(all_[i]);
            boxes[i].Update(c.Size(), t.position, c.Offset(),
                            c.ColliderType == ColliderType::Rect ? t.rotation : 0.0f, t.isFlipX);
            inBounds[i] = BroadphaseHelper::WorldBounds.Overlap(boxes[i]) ? 1 : 0;
            layers[i] = c.Layer;
            statics[i] = std::fabs(Rig(all_[i]).InvMass()) <= MathHelper::EPSILON ? 1 : 0;
            if (inBounds[i]) {
                in.push_back(static_cast<int>(i));
            }
        }
        const std::uint64_t treePairs = tree_.Update(all_, boxes, inBounds, layers, statics);
        f.samples.box2d.push_back(Micros(Clock::now() - start));
        if (!check) {
            return;
        }
        std::unordered_set<std::uint64_t> truth;
        std::uint64_t truthChecksum = 0;
        for (std::size_t x = 0; x < in.size(); ++x) {
            for (std::size_t y = x + 1; y < in.size(); ++y) {
                const int a = in[x];
                const int b = in[y];
                if ((statics[a] && statics[b]) || !boxes[a].Overlap(boxes[b])) {
                    continue;
                }
                if (GameCollision::CheckTrigger(layers[a], layers[b]) ||
                    GameCollision::CheckCollistion(layers[a], layers[b])) {
                    truth.insert(Key(all_[a], all_[b]));
                    truthChecksum ^= Key(a, b) * 0x9E3779B97F4A7C15ull;
                }
            }
        }
        std::unordered_set<std::uint64_t> found;
        for (const auto& pair : physics_->Grid().Pairs().Items()) {
            found.insert(Key(pair.EntityA(), pair.EntityB()));
        }
        for (std::uint64_t k : truth) {
            f.lost += found.count(k) == 0 ? 1 : 0;
        }
        for (std::uint64_t k : found) {
            f.extra += truth.count(k) == 0 ? 1 : 0;
        }
        if (treePairs != truth.size() || tree_.Checksum() != truthChecksum) {
            ++f.box2dMismatch;
        }
        ++f.checks;
    }

    engine::ecs::World world_;
    engine::ecs::Systems systems_{world_};
    GameSystems::Physic2DSystem* physics_ = nullptr;
    std::mt19937 random_;
    int hero_ = -1;
    std::vector<int> all_;
    std::vector<int> monsters_;
    std::vector<int> bullets_;
    std::vector<glm::vec2> bulletDirs_;
    std::vector<int> bounds_;
    TreePairs tree_;
    bool compare_ = false;
    std::vector<AABB> boxes_;
    std::vector<char> inBounds_;
    std::vector<int> layers_;
    std::vector<char> statics_;
    std::vector<int> in_;
};

} // namespace

// Optional arguments: layout (uniform or swarm), N and B, to run one scene.
int main(int argc, char** argv) {
    const std::string only = argc == 4 ? fmt::format("{} {} {}", argv[1], argv[2], argv[3]) : std::string();
    engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>(1.0 / 60.0));
    engine::FrameLoop::Instance().RunFrame();
    GameStatus::IsRunning = true;
    fmt::print("median per frame, microseconds, one core; {} measured frames after {} warm-up; brute force "
               "every {} frames\n",
               MeasuredFrames, WarmFrames, CheckEvery);
    fmt::print(
        "{:>7} {:>5} {:>7} | {:>5} {:>6} {:>6} {:>6} {:>7} {:>5} {:>5} | {:>7} | {:>7} {:>7} {:>6} | {:>7} "
        "{:>5} {:>5}\n",
        "layout", "N", "B", "enter", "integr", "place", "pairs", "resolve", "rays", "clear", "WHOLE", "ours",
        "box2d", "ratio", "pairs", "lost", "extra");
    for (Layout layout : {Layout::Uniform, Layout::Swarm}) {
        for (int n : {1000, 4000, 10000}) {
            for (int b : {0, 1000}) {
                const char* name = layout == Layout::Uniform ? "uniform" : "swarm";
                if (!only.empty() && only != fmt::format("{} {} {}", name, n, b)) {
                    continue;
                }
                Figures f = Scene(n, b, layout).Run(false);
                const Figures compared = Scene(n, b, layout).Run(true);
                f.box2d = compared.box2d;
                f.lost = compared.lost;
                f.extra = compared.extra;
                f.box2dMismatch = compared.box2dMismatch;
                fmt::print("{:>7} {:>5} {:>7} | {:5.0f} {:6.0f} {:6.0f} {:6.0f} {:7.0f} {:5.0f} {:5.0f} | "
                           "{:7.0f} | {:7.0f} "
                           "{:7.0f} {:6.2f} | {:7.0f} {:5} {:5}{}\n",
                           name, n, b, f.step[0], f.step[1], f.step[2], f.step[3], f.step[4], f.step[5],
                           f.step[6], f.whole, f.ours, f.box2d, f.box2d / f.ours, f.pairs, f.lost, f.extra,
                           f.box2dMismatch > 0 ? "  (box2d pairs differ)" : "");
            }
        }
    }
    GameStatus::IsRunning = false;
    return 0;
}
