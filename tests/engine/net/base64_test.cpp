/*
 * Checks Base64 in both directions against fixed pairs, and that malformed text is refused whole.
 */
#include "engine/net/Base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64, RoundTripsTheStandardAlphabetWithPadding) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\x01\x06\xfb\xff", 4), "AQb7/w=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::Base64Encode(c.bytes), c.text);
        // The fallback text matches none of the cases, so a refused decode fails here.
        EXPECT_EQ(engine::Base64Decode(c.text).ValueOr("<refused>"), c.bytes) << c.text;
    }
}

TEST(Base64, RefusesWhatIsNotBase64) {
    // Covers wrong lengths, misplaced padding, the URL-safe - and _, and a trailing newline.
    for (const char* text : {"Zg=", "Zm9", "Z===", "====", "Zg==Zg==", "Zm-v", "Zm_v", "Zm9v\n", "A=BC"}) {
        EXPECT_FALSE(engine::Base64Decode(text)) << text;
    }
}

} // namespace
