/*
 * Checks the plain and the ordered JSON parser on text they must refuse and text they must accept.
 * Each refused case goes through both, and both messages must contain the expected reason. The
 * accepted cases lie right beside the limits: the deepest nesting allowed, and names repeated only
 * in different objects.
 */
#include "engine/core/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wraps the inner text in that many arrays: depth 2 gives [[1]].
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

struct Refused {
    std::string text;
    std::string errorPart;
};

TEST(JsonParse, RefusesBadTextWithANamedError) {
    // 1e400 is too large for a double. In the 65 nested arrays the bracket that goes too deep is
    // at byte 64, counted from 0. The path in a duplicate error leads to the object, not to the
    // member.
    const Refused cases[] = {
        {"", "not valid JSON"},
        {"{\"a\": 1", "not valid JSON"},
        {"[1e400]", "1e400"},
        {"{\"a\": 1, \"a\": 2}", "\"a\" appears twice"},
        {"[{\"b\": {\"x\": 1, \"y\": [2, {}], \"x\": 3}}]", "\"x\" appears twice in one object at [0].b"},
        {"[{\"Id\": 1, \"S\": {\"Id\": 1}}, [3], {\"Id\": 2, \"Id\": 3}]",
         "\"Id\" appears twice in one object at [2]"},
        {Nested(65), "nested deeper than 64 levels at byte 64"},
        {"{\"deep\": " + Nested(100000) + ", \"after\": 1}", "nested deeper than 64"},
    };
    for (const Refused& bad : cases) {
        auto plain = engine::ParseJson(bad.text);
        auto ordered = engine::ParseOrderedJson(bad.text);
        // Cut to 40 characters, as one of the texts is over 200000 long.
        EXPECT_FALSE(plain.Ok()) << bad.text.substr(0, 40);
        EXPECT_FALSE(ordered.Ok()) << bad.text.substr(0, 40);
        EXPECT_NE(plain.Message().find(bad.errorPart), std::string::npos) << plain.Message();
        EXPECT_NE(ordered.Message().find(bad.errorPart), std::string::npos) << ordered.Message();
        EXPECT_EQ(plain.Kind(), engine::ErrorKind::Invalid);
    }
}

TEST(JsonParse, AcceptsTheDeepestAllowedTextAndBracketsInsideStrings) {
    auto deepest = engine::ParseJson(Nested(engine::kJsonMaxDepth));
    ASSERT_TRUE(deepest.Ok()) << deepest.Message();

    // Brackets inside a string do not count as nesting, and the escaped quote must not end the
    // string early.
    auto quoted = engine::ParseOrderedJson("{\"z\": \"" + std::string(100, '[') + "\\\"{\", \"a\": [1]}");
    ASSERT_TRUE(quoted.Ok()) << quoted.Message();
    // The ordered parser keeps the written order; sorted by name, "a" would come first.
    EXPECT_EQ(quoted->begin().key(), "z");
    EXPECT_EQ((*quoted)["a"][0], 1);
}

TEST(JsonParse, SameNameInSiblingObjectsIsNoDuplicate) {
    auto rows = engine::ParseJson("[{\"Id\": 1, \"Sub\": {\"Id\": 5}}, {\"Id\": 2}]");
    ASSERT_TRUE(rows.Ok()) << rows.Message();
    EXPECT_EQ((*rows)[1]["Id"], 2);
    EXPECT_EQ((*rows)[0]["Sub"]["Id"], 5);
}

TEST(JsonParse, LastValueWinsWhenDuplicatesAreAllowed) {
    auto parsed = engine::ParseJson("{\"a\": 1, \"a\": 2}", engine::DuplicateMembers::LastWins);
    ASSERT_TRUE(parsed.Ok()) << parsed.Message();
    EXPECT_EQ((*parsed)["a"], 2);
}

} // namespace
