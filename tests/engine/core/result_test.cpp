/*
 * Checks a result type that holds either a value or an error made of a message and a kind. One
 * helper fails on odd numbers, and a second forwards that failure into a result of another value
 * type. The tests read both sides and expect a standard exception when the side that is not held
 * is asked for.
 */
#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

namespace {

engine::Result<int> Half(int number) {
    if (number % 2 != 0) {
        return engine::Fail(std::to_string(number) + " is odd");
    }
    return number / 2;
}

// An error passes from one kind of result to another unchanged.
engine::Result<std::string> HalfAsText(int number) {
    engine::Result<int> half = Half(number);
    if (!half) {
        return half.Failure();
    }
    return std::to_string(*half);
}

TEST(Result, HoldsTheValueOrTheErrorWithItsMessage) {
    engine::Result<std::string> whole = HalfAsText(8);
    ASSERT_TRUE(whole.Ok());
    EXPECT_TRUE(static_cast<bool>(whole));
    EXPECT_EQ(*whole, "4");
    EXPECT_EQ(whole->size(), 1u);

    engine::Result<std::string> odd = HalfAsText(7);
    ASSERT_FALSE(odd.Ok());
    EXPECT_FALSE(static_cast<bool>(odd));
    EXPECT_EQ(odd.Message(), "7 is odd");
    // Half gives Fail no kind, so this pins the default one.
    EXPECT_EQ(odd.Kind(), engine::ErrorKind::Invalid);
}

TEST(Result, TellsKindsApartAndRefusesTheWrongSide) {
    const engine::ErrorKind kinds[] = {engine::ErrorKind::Missing, engine::ErrorKind::Io,
                                       engine::ErrorKind::TimedOut};
    for (engine::ErrorKind kind : kinds) {
        const engine::Result<int> failed = engine::Fail("no file", kind);
        EXPECT_EQ(failed.Kind(), kind);
        EXPECT_EQ(failed.Message(), "no file");
        EXPECT_THROW(static_cast<void>(failed.Value()), std::bad_variant_access);
    }
    const engine::Result<int> taken = 3;
    EXPECT_THROW(static_cast<void>(taken.Failure()), std::bad_variant_access);
}

TEST(Result, MovesAValueThatCannotBeCopiedOut) {
    engine::Result<std::unique_ptr<int>> made = std::make_unique<int>(5);
    ASSERT_TRUE(made);
    // Calling Value() on an rvalue lets the pointer be moved out; a unique_ptr cannot be copied.
    std::unique_ptr<int> taken = std::move(made).Value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 5);
}

TEST(Result, WithoutAValueSaysOnlyWhetherItWorked) {
    const engine::Result<void> done;
    EXPECT_TRUE(done.Ok());
    // With no value type there is no variant side to miss, so asking for the absent error throws
    // bad_optional_access, unlike the results above.
    EXPECT_THROW(static_cast<void>(done.Failure()), std::bad_optional_access);

    const engine::Result<void> refused = engine::Fail("disk full", engine::ErrorKind::Io);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Kind(), engine::ErrorKind::Io);
    EXPECT_EQ(refused.Message(), "disk full");
}

} // namespace
