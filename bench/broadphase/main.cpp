// Scenes of one hero, a chasing swarm, flying hero bullets and static bounds, run through the real
// physics step; pairs checked against brute force and pair finding timed against Box2D's tree.
// In order: timing helpers and the figures a run gives; the Box2D forms (TreeProxies, TreePairs,
// TreeBroadPhase); the Scene (making, churning and steering bodies, our step, the comparison with
// Box2D and brute force); medians over runs; main and its arguments.
#include "battle/world/GameStatus.h"
#include "battle/world/physics/CollisionEventSystem.h"
#include "battle/world/physics/Physic2DSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "shell/math/MathHelper.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>
#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
// Enter, move and place, pairs, resolve, rays, clear.
constexpr int Steps = 6;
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

// Churned: the swarm on ids with gaps, 1% of its monsters and bullets replaced every frame.
enum class Layout { Uniform, Swarm, Churned };

// Medians over the measured frames: other work on the machine shows up as spikes, not as a shift.
struct Samples {
    std::vector<double> step[Steps];
    std::vector<double> whole;
    std::vector<double> ours;
    std::vector<double> box2d;
    std::vector<double> box2dToday;
    std::vector<double> churn;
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
    double step[Steps] = {};
    double whole = 0;
    double ours = 0;
    double box2d = 0;
    double box2dToday = 0;
    // The churned scene's deaths and births between two steps: the contact sets forget the dead.
    double churn = 0;
    double pairs = 0;
    double inBounds = 0;
    int checks = 0;
    int lost = 0;
    int extra = 0;
    int box2dLost = 0;
    int box2dExtra = 0;
    // Frames where today's form counted other than brute force.
    int box2dTodayMismatch = 0;
    // FNV-1a over every frame's pairs in order, the contact events in order and the bodies' final
    // positions: equal digests mean a change to the step left its results as they were.
    std::uint64_t digest = 14695981039346656037ull;
    void Digest(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            digest = (digest ^ ((value >> (i * 8)) & 0xFF)) * 1099511628211ull;
        }
    }
};

// The proxies of the bodies in bounds in one Box2D tree: one made when a body comes into bounds,
// destroyed when it leaves or is replaced.
class TreeProxies {
public:
    void Forget(std::size_t i) {
        if (i < proxies_.size() && proxies_[i] >= 0) {
            tree_.DestroyProxy(proxies_[i]);
            proxies_[i] = -1;
        }
    }

protected:
    // Calls made(i, proxy) for each body that came into bounds, and moving(i, proxy, box) for each
    // other moving body in bounds.
    template <typename Made, typename Moving>
    void Sync(const std::vector<AABB>& boxes, const std::vector<char>& inBounds,
              const std::vector<char>& statics, Made&& made, Moving&& moving) {
        proxies_.resize(boxes.size(), -1);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const b2AABB box{{boxes[i].Min.x, boxes[i].Min.y}, {boxes[i].Max.x, boxes[i].Max.y}};
            if (!inBounds[i]) {
                Forget(i);
            } else if (proxies_[i] < 0) {
                proxies_[i] = tree_.CreateProxy(box, reinterpret_cast<void*>(i));
                made(static_cast<int>(i), proxies_[i]);
            } else if (!statics[i]) {
                moving(static_cast<int>(i), proxies_[i], box);
            }
        }
    }
    int BodyOf(int proxy) const {
        return static_cast<int>(reinterpret_cast<std::intptr_t>(tree_.GetUserData(proxy)));
    }

    b2DynamicTree tree_;
    std::vector<int> proxies_;
};

// Today's form of the comparison, kept beside the proper one: every proxy moves with no displacement
// and queries the tree every frame, and the pairs are counted.
class TreePairs : public TreeProxies {
public:
    std::uint64_t Update(const std::vector<AABB>& boxes, const std::vector<char>& inBounds,
                         const std::vector<int>& layers, const std::vector<char>& statics) {
        moved_.clear();
        Sync(
            boxes, inBounds, statics, [&](int i, int) { moved_.push_back(i); },
            [&](int i, int proxy, const b2AABB& box) {
                tree_.MoveProxy(proxy, box, b2Vec2(0.0f, 0.0f));
                moved_.push_back(i);
            });
        movedFlag_.assign(boxes.size(), 0);
        for (int i : moved_) {
            movedFlag_[i] = 1;
        }
        count_ = 0;
        boxes_ = &boxes;
        layers_ = &layers;
        statics_ = &statics;
        for (int i : moved_) {
            query_ = i;
            tree_.Query(this, b2AABB{{boxes[i].Min.x, boxes[i].Min.y}, {boxes[i].Max.x, boxes[i].Max.y}});
        }
        return count_;
    }
    bool QueryCallback(int proxyId) {
        const int other = BodyOf(proxyId);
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
        if (GameCollision::CheckTrigger(la, lb) || GameCollision::CheckCollistion(la, lb)) {
            ++count_;
        }
        return true;
    }

private:
    std::vector<int> moved_;
    std::vector<char> movedFlag_;
    const std::vector<AABB>* boxes_ = nullptr;
    const std::vector<int>* layers_ = nullptr;
    const std::vector<char>* statics_ = nullptr;
    int query_ = 0;
    std::uint64_t count_ = 0;
};

// The same bodies driven as Box2D's own broad phase and contact manager drive its tree: proxies keep
// fat boxes and move by their real displacement, only proxies that left their fat box query, a
// candidate pair found by a query passes the layer masks and is kept until the two fat boxes part,
// and each frame every candidate whose tight boxes overlap is a pair.
class TreeBroadPhase : public TreeProxies {
public:
    void Update(const std::vector<AABB>& boxes, const std::vector<glm::vec2>& moves,
                const std::vector<char>& inBounds, const std::vector<int>& layers,
                const std::vector<char>& statics) {
        moved_.clear();
        Sync(
            boxes, inBounds, statics, [&](int, int proxy) { moved_.push_back(proxy); },
            [&](int i, int proxy, const b2AABB& box) {
                if (tree_.MoveProxy(proxy, box, b2Vec2(moves[i].x, moves[i].y))) {
                    moved_.push_back(proxy);
                }
            });
        partners_.resize(proxies_.size());
        // A proxy that went takes its contacts with it, as a destroyed Box2D proxy does.
        std::erase_if(candidates_, [&](const Candidate& c) {
            const bool gone = proxies_[c.a] != c.proxyA || proxies_[c.b] != c.proxyB;
            if (gone) {
                Unlink(c.a, c.b);
            }
            return gone;
        });
        layers_ = &layers;
        statics_ = &statics;
        for (int proxy : moved_) {
            query_ = proxy;
            tree_.Query(this, tree_.GetFatAABB(proxy));
        }
        for (int proxy : moved_) {
            tree_.ClearMoved(proxy);
        }
        pairs_.clear();
        std::size_t kept = 0;
        for (const Candidate& c : candidates_) {
            if (!b2TestOverlap(tree_.GetFatAABB(c.proxyA), tree_.GetFatAABB(c.proxyB))) {
                Unlink(c.a, c.b);
                continue;
            }
            candidates_[kept++] = c;
            if (boxes[c.a].Overlap(boxes[c.b])) {
                pairs_.push_back(Key(c.a, c.b));
            }
        }
        candidates_.resize(kept);
    }
    bool QueryCallback(int proxyId) {
        if (proxyId == query_ || (tree_.WasMoved(proxyId) && proxyId > query_)) {
            return true;
        }
        const int a = BodyOf(query_);
        const int b = BodyOf(proxyId);
        const int la = (*layers_)[a];
        const int lb = (*layers_)[b];
        if (((*statics_)[a] && (*statics_)[b]) ||
            (!GameCollision::CheckTrigger(la, lb) && !GameCollision::CheckCollistion(la, lb))) {
            return true;
        }
        // As Box2D's contact manager looks for an existing contact: along one body's short edge list.
        std::vector<int>& edges = partners_[a];
        if (std::find(edges.begin(), edges.end(), b) == edges.end()) {
            edges.push_back(b);
            partners_[b].push_back(a);
            candidates_.push_back(Candidate{std::min(a, b), std::max(a, b), proxies_[std::min(a, b)],
                                            proxies_[std::max(a, b)]});
        }
        return true;
    }
    // Body indices, as keys.
    const std::vector<std::uint64_t>& Pairs() const { return pairs_; }

private:
    struct Candidate {
        int a, b;
        int proxyA, proxyB;
    };
    std::vector<int> moved_;
    void Unlink(int a, int b) {
        std::erase(partners_[a], b);
        std::erase(partners_[b], a);
    }

    std::vector<Candidate> candidates_;
    // Per body, the bodies it has a candidate pair with.
    std::vector<std::vector<int>> partners_;
    std::vector<std::uint64_t> pairs_;
    const std::vector<int>* layers_ = nullptr;
    const std::vector<char>* statics_ = nullptr;
    int query_ = 0;
};

class Scene {
public:
    Scene(int monsters, int bullets, Layout layout) : layout_(layout), random_(7 + monsters + bullets) {
        systems_.Emplace<GameSystems::Physic2DSystem>();
        systems_.Emplace<GameSystems::CollisionEventSystem>();
        systems_.Init();
        physics_ = static_cast<GameSystems::Physic2DSystem*>(systems_.All()[0].get());
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        disc_ = std::sqrt(static_cast<float>(monsters) / (3.14159265f * 1.5f));
        hero_ = Body(Kind::Hero, glm::vec2(0.0f));
        for (int i = 0; i < monsters; ++i) {
            const glm::vec2 p = layout == Layout::Uniform
                                    ? glm::vec2(unit(random_) - 0.5f, unit(random_) - 0.5f) * 100.0f
                                    : SwarmPoint(disc_ * std::sqrt(unit(random_)) + 1.0f);
            monsters_.push_back(static_cast<int>(Body(Kind::Monster, p)));
        }
        for (int i = 0; i < bullets; ++i) {
            const float a = unit(random_) * 6.2831853f;
            bulletDirs_.push_back(glm::vec2(std::sin(a), std::cos(a)));
            bullets_.push_back(
                static_cast<int>(Body(Kind::Bullet, bulletDirs_.back() * (unit(random_) * 15.0f))));
        }
        for (int i = 0; i < 20; ++i) {
            Body(Kind::Bound, glm::vec2(unit(random_) - 0.5f, unit(random_) - 0.5f) * 40.0f);
        }
        for (int filler : fillers_) {
            world_.DelEntity(filler);
        }
    }

    ~Scene() {
        systems_.Destroy();
        world_.Destroy();
    }

    // Ours timed alone; both Box2D forms timed, fed between the pair step and the contacts; or both
    // with the brute-force check of every frame. The scene replays the same way, so every run meets
    // the same bodies.
    enum class Mode { Ours, Box2D, Checked };
    Figures Run(Mode mode) {
        Figures f;
        mode_ = mode;
        if (mode == Mode::Checked) {
            ListenToEvents(f);
        }
        for (int frame = 0; frame < WarmFrames + MeasuredFrames; ++frame) {
            const auto churnStart = Clock::now();
            Churn();
            if (frame >= WarmFrames) {
                f.samples.churn.push_back(Micros(Clock::now() - churnStart));
            }
            Steer(frame);
            Step(frame >= WarmFrames ? &f : nullptr);
            if (mode == Mode::Checked) {
                for (const auto& pair : physics_->Grid().Pairs().Items()) {
                    f.Digest(Key(pair.EntityB(), pair.EntityA()) ^
                             (pair.EntityA() < pair.EntityB() ? 1ull << 63 : 0));
                }
            }
        }
        if (mode == Mode::Checked) {
            for (int e : all_) {
                const glm::vec2 p = Transform(e).position;
                f.Digest(std::bit_cast<std::uint32_t>(p.x) | std::uint64_t{std::bit_cast<std::uint32_t>(p.y)}
                                                                 << 32);
            }
        }
        for (int i = 0; i < Steps; ++i) {
            f.step[i] = Median(f.samples.step[i]);
        }
        f.whole = Median(f.samples.whole);
        f.ours = Median(f.samples.ours);
        f.box2d = Median(f.samples.box2d);
        f.box2dToday = Median(f.samples.box2dToday);
        f.churn = Median(f.samples.churn);
        f.pairs /= MeasuredFrames;
        f.inBounds /= MeasuredFrames;
        return f;
    }

private:
    enum class Kind { Hero, Monster, Bullet, Bound };

    // Every layer's enter, stay and exit events go into the digest, in the order they are raised.
    void ListenToEvents(Figures& f) {
        GameCollision& collision = *GameCollision::Instance();
        for (int layer = 0; layer < collision.LayerCount(); ++layer) {
            const auto event = [&f, layer](std::uint64_t kind, int self, int other) {
                f.Digest(kind << 56 | std::uint64_t{static_cast<std::uint32_t>(layer)} << 48 |
                         std::uint64_t{static_cast<std::uint32_t>(self)} << 24 |
                         static_cast<std::uint32_t>(other));
            };
            collision.GetLayerByIndex(layer)
                ->AddEnterEventListener(
                    [event](int a, int b, const std::string&, const auto&) { event(1, a, b); })
                .AddStayEventListener(
                    [event](int a, int b, const std::string&, const auto&) { event(2, a, b); })
                .AddExitEventListener([event](int a, int b, const std::string&) { event(3, a, b); });
        }
    }

    glm::vec2 SwarmPoint(float r) {
        const float a = std::uniform_real_distribution<float>(0.0f, 6.2831853f)(random_);
        return glm::vec2(std::sin(a), std::cos(a)) * r;
    }

    // A new body of that kind; its index in all_ is returned. In the churned scene every body is made
    // beside a filler entity, all deleted once the scene is made, so the bodies' ids have gaps that
    // the churn's new bodies fill.
    std::size_t Body(Kind kind, glm::vec2 position, std::size_t index = SIZE_MAX) {
        const int filler = layout_ == Layout::Churned && index == SIZE_MAX ? world_.NewEntity() : -1;
        if (filler >= 0) {
            world_.GetPool<TransformComponent>().Add(filler);
            fillers_.push_back(filler);
        }
        const int e = world_.NewEntity();
        world_.GetPool<TransformComponent>().Add(e).position = position;
        ColliderComponent& collider = world_.GetPool<ColliderComponent>().Add(e);
        static const char* const layers[] = {Names::Hero, Names::Monster, Names::HeroBullet, Names::Bounds};
        collider.ColliderType = kind == Kind::Bound ? ColliderType::Rect : ColliderType::Circle;
        collider.Layer = GameCollision::Instance()->GetLayerIndexByName(layers[static_cast<int>(kind)]);
        const float r = std::uniform_real_distribution<float>(0.3f, 0.6f)(random_);
        const bool across = bound_++ % 2 == 0;
        collider.SetSize(kind == Kind::Hero      ? glm::vec2(0.4f)
                         : kind == Kind::Monster ? glm::vec2(r)
                         : kind == Kind::Bullet  ? glm::vec2(0.15f)
                         : across                ? glm::vec2(3.0f, 0.5f)
                                                 : glm::vec2(0.5f, 3.0f));
        collider.SetOffset(glm::vec2(0.0f));
        RigBodyComponent& body = world_.GetPool<RigBodyComponent>().Add(e);
        body.SetMass(kind == Kind::Bound ? 0.0f : 1.0f);
        body.CollistionLevel = kind == Kind::Hero ? 1 : kind == Kind::Bound ? INT_MAX : 0;
        if (index == SIZE_MAX) {
            index = all_.size();
            all_.push_back(e);
            previous_.push_back(position);
        } else {
            all_[index] = e;
            previous_[index] = position;
        }
        if (static_cast<std::size_t>(e) >= indexOf_.size()) {
            indexOf_.resize(static_cast<std::size_t>(e) + 1, -1);
        }
        indexOf_[e] = static_cast<int>(index);
        return index;
    }
    TransformComponent& Transform(int e) { return world_.GetPool<TransformComponent>().Get(e); }
    RigBodyComponent& Rig(int e) { return world_.GetPool<RigBodyComponent>().Get(e); }

    // In the churned scene, between frames, 1% of the monsters and bullets die and new ones are made
    // on the ids they leave, as a battle's kills and shots do.
    void Churn() {
        if (layout_ != Layout::Churned) {
            return;
        }
        std::uniform_int_distribution<std::size_t> pickMonster(0, monsters_.size() - 1);
        for (std::size_t k = 0; k < monsters_.size() / 100; ++k) {
            const std::size_t index = static_cast<std::size_t>(monsters_[pickMonster(random_)]);
            const float r =
                disc_ * std::sqrt(std::uniform_real_distribution<float>(0.0f, 1.0f)(random_)) + 1.0f;
            Replace(index, Kind::Monster, Transform(all_[hero_]).position + SwarmPoint(r));
        }
        if (bullets_.empty()) {
            return;
        }
        std::uniform_int_distribution<std::size_t> pickBullet(0, bullets_.size() - 1);
        for (std::size_t k = 0; k < bullets_.size() / 100; ++k) {
            Replace(static_cast<std::size_t>(bullets_[pickBullet(random_)]), Kind::Bullet,
                    Transform(all_[hero_]).position);
        }
    }
    void Replace(std::size_t index, Kind kind, glm::vec2 position) {
        world_.DelEntity(all_[index]);
        tree_.Forget(index);
        treeToday_.Forget(index);
        Body(kind, position, index);
    }

    // What the rules would do before the physics step: the hero walks a circle, monsters chase
    // it, bullets fly out and come back to the hero; the camera box follows the hero.
    void Steer(int frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        Rig(all_[hero_]).TryMove(glm::vec2(std::cos(t * 0.5f), -std::sin(t * 0.5f)), 3.0f);
        const glm::vec2 hero = Transform(all_[hero_]).position;
        for (int index : monsters_) {
            const int e = all_[index];
            const glm::vec2 to = hero - Transform(e).position;
            const float d = glm::length(to);
            Rig(e).TryMove(d > 0.0f ? to / d : glm::vec2(0.0f), 2.0f);
        }
        for (std::size_t i = 0; i < bullets_.size(); ++i) {
            const int e = all_[bullets_[i]];
            if (glm::length(Transform(e).position - hero) > 15.0f) {
                Transform(e).position = hero;
            }
            Rig(e).TryMove(bulletDirs_[i], 8.0f);
        }
        BroadphaseHelper::WorldBounds = BroadPhasePhysic2D::AABBStruct(BoundsHalf, hero, 0.0f);
    }

    void Step(Figures* f) {
        GameSystems::Physic2DSystem& p = *physics_;
        const auto t0 = Clock::now();
        p.InitBroadphaseRef();
        const auto t1 = Clock::now();
        p.MoveAndPlace();
        const auto t2 = Clock::now();
        p.CalculatePair();
        const auto t3 = Clock::now();
        if (mode_ != Mode::Ours) {
            Compare(f);
        }
        const auto t4 = Clock::now();
        p.ResloveCollisions();
        const auto t5 = Clock::now();
        p.Raytracing();
        const auto t6 = Clock::now();
        const int pairs = p.Grid().Pairs().Count();
        p.ClearPairs();
        const auto t7 = Clock::now();
        benchmark::DoNotOptimize(pairs);
        if (f == nullptr) {
            return;
        }
        const Clock::duration d[Steps] = {t1 - t0, t2 - t1, t3 - t2, t5 - t4, t6 - t5, t7 - t6};
        double whole = 0;
        for (int i = 0; i < Steps; ++i) {
            f->samples.step[i].push_back(Micros(d[i]));
            whole += Micros(d[i]);
        }
        f->samples.whole.push_back(whole);
        // Ours is the move as well: it is one walk with the placing.
        f->samples.ours.push_back(Micros(d[1] + d[2]));
        f->pairs += pairs;
    }

    // The same bodies through both Box2D forms every frame (Box2D's bodies make their boxes too, so
    // their time starts with them), then every pair set against brute force over every body in
    // bounds, from the components rather than the grid's boxes. Warm-up frames are checked as well.
    void Compare(Figures* f) {
        const std::size_t n = all_.size();
        boxes_.resize(n);
        moves_.resize(n);
        inBounds_.resize(n);
        layers_.resize(n);
        statics_.resize(n);
        const auto start = Clock::now();
        for (std::size_t i = 0; i < n; ++i) {
            const TransformComponent& t = Transform(all_[i]);
            const ColliderComponent& c = world_.GetPool<ColliderComponent>().Get(all_[i]);
            boxes_[i].Update(c.Size(), t.position, c.Offset(),
                             c.ColliderType == ColliderType::Rect ? t.rotation : 0.0f, t.isFlipX);
            moves_[i] = t.position - previous_[i];
            previous_[i] = t.position;
            inBounds_[i] = BroadphaseHelper::WorldBounds.Overlap(boxes_[i]) ? 1 : 0;
            layers_[i] = c.Layer;
            statics_[i] = std::fabs(Rig(all_[i]).InvMass()) <= MathHelper::EPSILON ? 1 : 0;
        }
        const auto boxed = Clock::now();
        tree_.Update(boxes_, moves_, inBounds_, layers_, statics_);
        const auto proper = Clock::now();
        const std::uint64_t todayCount = treeToday_.Update(boxes_, inBounds_, layers_, statics_);
        const auto today = Clock::now();
        if (f != nullptr) {
            f->samples.box2d.push_back(Micros(proper - start));
            f->samples.box2dToday.push_back(Micros(boxed - start + today - proper));
        }
        if (mode_ != Mode::Checked) {
            return;
        }

        in_.clear();
        for (std::size_t i = 0; i < n; ++i) {
            if (inBounds_[i]) {
                in_.push_back(static_cast<int>(i));
            }
        }
        std::unordered_set<std::uint64_t> truth;
        for (std::size_t x = 0; x < in_.size(); ++x) {
            for (std::size_t y = x + 1; y < in_.size(); ++y) {
                const int a = in_[x];
                const int b = in_[y];
                if ((statics_[a] && statics_[b]) || !boxes_[a].Overlap(boxes_[b])) {
                    continue;
                }
                if (GameCollision::CheckTrigger(layers_[a], layers_[b]) ||
                    GameCollision::CheckCollistion(layers_[a], layers_[b])) {
                    truth.insert(Key(a, b));
                }
            }
        }
        std::unordered_set<std::uint64_t> ours;
        for (const auto& pair : physics_->Grid().Pairs().Items()) {
            ours.insert(Key(indexOf_[pair.EntityA()], indexOf_[pair.EntityB()]));
        }
        const std::unordered_set<std::uint64_t> box2d(tree_.Pairs().begin(), tree_.Pairs().end());
        Figures& into = f != nullptr ? *f : warm_;
        into.inBounds += static_cast<double>(in_.size());
        for (std::uint64_t k : truth) {
            into.lost += ours.count(k) == 0 ? 1 : 0;
            into.box2dLost += box2d.count(k) == 0 ? 1 : 0;
        }
        for (std::uint64_t k : ours) {
            into.extra += truth.count(k) == 0 ? 1 : 0;
        }
        for (std::uint64_t k : box2d) {
            into.box2dExtra += truth.count(k) == 0 ? 1 : 0;
        }
        into.box2dTodayMismatch += todayCount != truth.size() ? 1 : 0;
        ++into.checks;
    }

public:
    // Faults met in the unmeasured warm-up frames, which are checked too.
    const Figures& Warm() const { return warm_; }

private:
    Layout layout_;
    engine::ecs::World world_;
    engine::ecs::Systems systems_{world_};
    GameSystems::Physic2DSystem* physics_ = nullptr;
    std::mt19937 random_;
    float disc_ = 0.0f;
    int bound_ = 0;
    std::size_t hero_ = 0;
    // Entity per body index; the body at an index may be replaced by a new entity.
    std::vector<int> all_;
    std::vector<int> fillers_;
    std::vector<int> indexOf_;
    std::vector<glm::vec2> previous_;
    std::vector<int> monsters_;
    std::vector<int> bullets_;
    std::vector<glm::vec2> bulletDirs_;
    TreeBroadPhase tree_;
    TreePairs treeToday_;
    Mode mode_ = Mode::Ours;
    Figures warm_;
    std::vector<AABB> boxes_;
    std::vector<glm::vec2> moves_;
    std::vector<char> inBounds_;
    std::vector<int> layers_;
    std::vector<char> statics_;
    std::vector<int> in_;
};

// Each field the median over the runs: one run that met a busy moment does not set the figure.
Figures MedianOfRuns(const std::vector<Figures>& runs) {
    Figures m = runs.front();
    const auto median = [&](auto field) {
        std::vector<double> values;
        for (const Figures& r : runs) {
            values.push_back(field(r));
        }
        return Median(values);
    };
    for (int i = 0; i < Steps; ++i) {
        m.step[i] = median([i](const Figures& r) { return r.step[i]; });
    }
    m.whole = median([](const Figures& r) { return r.whole; });
    m.ours = median([](const Figures& r) { return r.ours; });
    m.box2d = median([](const Figures& r) { return r.box2d; });
    m.box2dToday = median([](const Figures& r) { return r.box2dToday; });
    m.churn = median([](const Figures& r) { return r.churn; });
    return m;
}

} // namespace

// Arguments, all optional: --runs R (timed runs of ours and of Box2D, taken in turn; 3 unless
// given), --ours-only (no Box2D and no check: for profiling our step), and layout (uniform, swarm or
// churned), N and B to run one scene.
int main(int argc, char** argv) {
    int runs = 3;
    bool oursOnly = false;
    std::vector<std::string> scene;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--ours-only") {
            oursOnly = true;
        } else {
            scene.push_back(arg);
        }
    }
    const std::string only =
        scene.size() == 3 ? fmt::format("{} {} {}", scene[0], scene[1], scene[2]) : std::string();
    engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>(1.0 / 60.0));
    engine::FrameLoop::Instance().RunFrame();
    GameStatus::IsRunning = true;
    fmt::print(
        "median per frame, microseconds, one core; {} measured frames after {} warm-up, the median of {} "
        "runs. 'box2d' is its tree driven as its own broad phase drives it, 'today' the earlier form (no "
        "displacement, every proxy queries); ours is move and place plus pairs; 'churn' is the churned "
        "scene's deaths and births between steps. Ours and Box2D are timed in "
        "runs of their own, taken in turn; a last run checks every frame against brute force: lost and "
        "extra pairs, ours then box2d's, and a digest of the pairs in order, the contact events and the "
        "bodies' end positions.\n",
        MeasuredFrames, WarmFrames, runs);
    fmt::print("{:>7} {:>5} {:>5} {:>6} | {:>5} {:>10} {:>6} {:>7} {:>5} {:>5} | {:>7} | {:>5} | {:>6} {:>6} "
               "{:>5} | "
               "{:>6} {:>5} | {:>6} {:>9} {:>9} {:>16}\n",
               "layout", "N", "B", "inside", "enter", "move+place", "pairs", "resolve", "rays", "clear",
               "WHOLE", "churn", "ours", "box2d", "ratio", "today", "ratio", "pairs", "lost", "extra",
               "digest");
    const char* const names[] = {"uniform", "swarm", "churned"};
    for (Layout layout : {Layout::Uniform, Layout::Swarm, Layout::Churned}) {
        for (int n : {1000, 4000, 10000}) {
            for (int b : {0, 1000}) {
                const char* name = names[static_cast<int>(layout)];
                if ((layout == Layout::Churned && n != 10000) ||
                    (!only.empty() && only != fmt::format("{} {} {}", name, n, b))) {
                    continue;
                }
                std::vector<Figures> ours;
                std::vector<Figures> box2d;
                for (int r = 0; r < runs; ++r) {
                    ours.push_back(Scene(n, b, layout).Run(Scene::Mode::Ours));
                    if (!oursOnly) {
                        box2d.push_back(Scene(n, b, layout).Run(Scene::Mode::Box2D));
                    }
                }
                const Figures f = MedianOfRuns(ours);
                if (oursOnly) {
                    fmt::print("{:>7} {:>5} {:>5} {:>6} | {:5.0f} {:10.0f} {:6.0f} {:7.0f} {:5.0f} {:5.0f} | "
                               "{:7.0f} | {:5.0f} | {:6.0f}\n",
                               name, n, b, "", f.step[0], f.step[1], f.step[2], f.step[3], f.step[4],
                               f.step[5], f.whole, f.churn, f.ours);
                    continue;
                }
                const Figures t = MedianOfRuns(box2d);
                Scene checked(n, b, layout);
                const Figures c = checked.Run(Scene::Mode::Checked);
                const Figures& w = checked.Warm();
                fmt::print(
                    "{:>7} {:>5} {:>5} {:6.0f} | {:5.0f} {:10.0f} {:6.0f} {:7.0f} {:5.0f} {:5.0f} | "
                    "{:7.0f} | {:5.0f} | {:6.0f} {:6.0f} {:5.2f} | {:6.0f} {:5.2f} | {:6.0f} {:>4}/{:<4} "
                    "{:>4}/{:<4} {:016x}{}\n",
                    name, n, b, c.inBounds, f.step[0], f.step[1], f.step[2], f.step[3], f.step[4], f.step[5],
                    f.whole, f.churn, f.ours, t.box2d, t.box2d / f.ours, t.box2dToday, t.box2dToday / f.ours,
                    f.pairs, c.lost + w.lost, c.box2dLost + w.box2dLost, c.extra + w.extra,
                    c.box2dExtra + w.box2dExtra, c.digest,
                    c.box2dTodayMismatch + w.box2dTodayMismatch > 0 ? "  (today's count differs)" : "");
            }
        }
    }
    GameStatus::IsRunning = false;
    return 0;
}
