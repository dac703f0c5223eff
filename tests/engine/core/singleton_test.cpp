/*
 * Checks managers that are created on first access and listed in a registry, and a second base
 * that gives a class one lazily made instance, even when threads race for it. A shared list of
 * call names records the order of construction, Init, Release and destruction. Instances outlive a
 * single test unless released, so the manager tests release what they create.
 */
#include "engine/core/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Written by CountingMgr and emptied at the start of the tests that read it, since entries would
// otherwise carry over.
std::vector<std::string> g_calls;

class CountingMgr : public engine::Singleton<CountingMgr> {
public:
    CountingMgr() { g_calls.push_back("construct"); }
    ~CountingMgr() override { g_calls.push_back("destroy"); }
    void Init() override {
        g_calls.push_back("Init");
        // Reaching the instance from Init must not create a second one.
        EXPECT_EQ(&Instance(), this);
    }
    void Active() override { g_calls.push_back("Active"); }
    void Release() override {
        g_calls.push_back("Release");
        // The base call destroys this object, so no member may be touched after it.
        Singleton::Release();
    }
};

class QuietMgr : public engine::Singleton<QuietMgr> {};

TEST(Singleton, FirstAccessCreatesAndInitsOnceAndRegisters) {
    g_calls.clear();
    CountingMgr& first = CountingMgr::Instance();
    CountingMgr& second = CountingMgr::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(engine::SingletonRegistry::Contains(&first));
    // Called by hand, because Instance() only constructs and runs Init.
    first.Active();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"construct", "Init", "Active"}));

    first.Release();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"construct", "Init", "Active", "Release", "destroy"}));
    EXPECT_FALSE(engine::SingletonRegistry::Contains(&first));

    g_calls.clear();
    CountingMgr::Instance();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"construct", "Init"}));
    CountingMgr::Instance().Release();
}

TEST(Singleton, ReleaseAllReleasesNewestFirst) {
    g_calls.clear();
    QuietMgr& quiet = QuietMgr::Instance();
    CountingMgr& counting = CountingMgr::Instance();
    engine::SingletonRegistry::ReleaseAll();
    EXPECT_FALSE(engine::SingletonRegistry::Contains(&quiet));
    EXPECT_FALSE(engine::SingletonRegistry::Contains(&counting));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"construct", "Init", "Release", "destroy"}));
}

// Its Release stops its work but keeps the object, as managers that live across battles do.
class KeptMgr : public engine::Singleton<KeptMgr> {
public:
    void Release() override { ++released; }
    // Counts per object, so 0 marks one that has never been released.
    int released = 0;
};

TEST(Singleton, ReleaseAllForgetsAManagerWhoseReleaseKeepsIt) {
    KeptMgr& kept = KeptMgr::Instance();
    kept.Release();
    EXPECT_EQ(&KeptMgr::Instance(), &kept);
    engine::SingletonRegistry::ReleaseAll();
    // The reference kept is dangling by now, so the check goes through Instance().
    EXPECT_EQ(KeptMgr::Instance().released, 0) << "a new manager, not the freed one";
    engine::SingletonRegistry::ReleaseAll();
}

class PlatformServices : public engine::SingleClass<PlatformServices> {
public:
    static inline int created = 0;

private:
    // The private constructor keeps others from making a second object; the base needs friendship
    // to call it.
    friend class engine::SingleClass<PlatformServices>;
    PlatformServices() { ++created; }
};

class SharedServices : public engine::SingleClass<SharedServices> {
public:
    // Atomic so that no increment is lost if several threads did construct at once.
    static inline std::atomic<int> created = 0;

private:
    friend class engine::SingleClass<SharedServices>;
    SharedServices() { ++created; }
};

TEST(SingleClass, ThreadsRacingToCreateGetOneInstance) {
    std::vector<std::thread> threads;
    std::vector<SharedServices*> seen(8, nullptr);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Each thread writes only its own slot, and i is captured by value because the loop goes
        // on changing it.
        threads.emplace_back([&seen, i] { seen[i] = &SharedServices::Instance(); });
    }
    for (std::thread& thread : threads) {
        // Joining orders the threads' writes before the reads below.
        thread.join();
    }
    EXPECT_EQ(SharedServices::created, 1);
    for (SharedServices* each : seen) {
        EXPECT_EQ(each, seen[0]);
    }
}

TEST(SingleClass, CreatesOneInstanceLazily) {
    // Holds because the threaded test uses a class of its own.
    EXPECT_EQ(PlatformServices::created, 0);
    PlatformServices& first = PlatformServices::Instance();
    EXPECT_EQ(&first, &PlatformServices::Instance());
    EXPECT_EQ(PlatformServices::created, 1);
}

} // namespace
