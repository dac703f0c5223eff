/*
 * Checks the table that turns event names into numeric ids, first on a fresh table and then
 * through the one shared by the whole process.
 */
#include "engine/events/EventBus.h"

#include <gtest/gtest.h>

namespace {

TEST(EventNames, HandsOutIdsFromOneInFirstUseOrder) {
    engine::EventNames names;
    EXPECT_EQ(names.Intern("Alpha"), 1);
    EXPECT_EQ(names.Intern("Beta"), 2);
    EXPECT_EQ(names.Intern("Alpha"), 1);
    EXPECT_EQ(names.Intern("Gamma"), 3);
    EXPECT_EQ(names.Intern(""), 4);
    EXPECT_EQ(names.NameOf(2), "Beta");
    EXPECT_EQ(names.NameOf(4), "");
    // Ids start at 1 and four names are stored, so 5 is the first number past the end.
    for (engine::EventId unknown : {0, -1, 5, 1111111}) {
        EXPECT_TRUE(names.NameOf(unknown).empty()) << unknown;
    }
}

TEST(EventNames, ProcessWideTableKeepsEveryNameOnce) {
    const engine::EventId first = engine::EventBus::Intern("EventNamesTest.First");
    const engine::EventId second = engine::EventBus::Intern("EventNamesTest.Second");
    EXPECT_GT(first, 0);
    // Earlier tests may have filled the shared table, so only the distance between two new names
    // is certain.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(engine::EventBus::Intern(std::string("EventNamesTest.") + "First"), first);
    EXPECT_EQ(engine::EventBus::NameOf(second), "EventNamesTest.Second");
}

} // namespace
