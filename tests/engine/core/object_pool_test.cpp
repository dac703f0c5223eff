/*
 * Checks that a pool hands a returned object out again, cleared, but only for its own class, and
 * that queued objects can be destroyed for one class or for all. The two poolable types count
 * their constructions, so comparing that count around a Get tells a reused object from a freshly
 * built one.
 */
#include "engine/core/ObjectPool.h"

#include <gtest/gtest.h>

namespace {

struct Pooled : engine::IPoolable {
    static inline int constructed = 0;
    int value = 0;
    Pooled() { ++constructed; }
    void Clear() override { value = 0; }
};

struct OtherPooled : engine::IPoolable {
    static inline int constructed = 0;
    OtherPooled() { ++constructed; }
    void Clear() override {}
};

TEST(ObjectPool, ReturnedObjectIsClearedAndReusedPerClass) {
    engine::ObjectPool pool;
    auto object = pool.Get<Pooled>();
    object->value = 5;
    Pooled* address = object.get();
    pool.Return(std::move(object));

    // Another class never receives it.
    auto other = pool.Get<OtherPooled>();
    EXPECT_NE(static_cast<void*>(other.get()), static_cast<void*>(address));

    // The counters are static and carry over from test to test, so the checks compare with a value
    // taken just before, not with a fixed number.
    int before = Pooled::constructed;
    auto again = pool.Get<Pooled>();
    EXPECT_EQ(again.get(), address);
    EXPECT_EQ(again->value, 0);
    EXPECT_EQ(Pooled::constructed, before);
}

TEST(ObjectPool, DropDestroysQueuedObjectsOfOneClass) {
    engine::ObjectPool pool;
    pool.Return(pool.Get<Pooled>());
    pool.Return(pool.Get<OtherPooled>());
    pool.Drop(typeid(Pooled));

    // With its queue emptied, Get has to construct: a count one higher proves the queued object is
    // gone.
    int before = Pooled::constructed;
    pool.Get<Pooled>();
    EXPECT_EQ(Pooled::constructed, before + 1);
}

TEST(ObjectPool, ClearDestroysQueuedObjectsOfEveryClass) {
    engine::ObjectPool pool;
    pool.Return(pool.Get<Pooled>());
    pool.Return(pool.Get<OtherPooled>());
    pool.Clear();

    const int before = Pooled::constructed;
    const int otherBefore = OtherPooled::constructed;
    pool.Get<Pooled>();
    pool.Get<OtherPooled>();
    EXPECT_EQ(Pooled::constructed, before + 1);
    EXPECT_EQ(OtherPooled::constructed, otherBefore + 1);
}

} // namespace
