/*
 * Checks that tokens expire with their owner, while a copied owner has a life of its own. A token
 * never bound counts as unowned, not expired, and an owner that was reset hands out live tokens
 * again.
 */
#include "engine/core/Lifetime.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(Lifetime, TokensExpireWithTheirOwnerAndCopiesStartAfresh) {
    engine::LifeToken token;
    EXPECT_TRUE(token.Unowned());
    EXPECT_FALSE(token.Expired());
    std::optional<engine::Lifetime> owner(std::in_place);
    token = owner->Token();
    engine::Lifetime copy = *owner;
    engine::LifeToken copyToken = copy.Token();
    EXPECT_TRUE(token.Alive());
    owner.reset();
    EXPECT_TRUE(token.Expired());
    EXPECT_TRUE(copyToken.Alive());
    copy.Reset();
    EXPECT_TRUE(copyToken.Expired());
    EXPECT_TRUE(copy.Token().Alive());
}

} // namespace
