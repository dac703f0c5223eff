#include "engine/core/Log.h"
#include "engine/storage/SavedRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::saved::Json;

struct Sample {
    int Count = 1;
    float Rate = 0.5f;
    bool On = false;
    double Spent = 0.0;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Count", self.Count, engine::saved::Bounds<int>{0, 10});
        visit("Rate", self.Rate);
        visit("On", self.On);
        visit("Spent", self.Spent, engine::saved::AtLeast(0.0));
    }
};

TEST(SavedRecord, WritesEveryFieldOnceInOrder) {
    Sample sample;
    sample.Count = 7;
    sample.On = true;
    EXPECT_EQ(engine::saved::Write(sample).dump(), R"({"Count":7,"Rate":0.5,"On":true,"Spent":0.0})");
}

TEST(SavedRecord, ReadsTypedAndBoundedFieldsAndKeepsDefaultsForTheRest) {
    const struct {
        const char* text;
        int count;
        double spent;
        std::vector<std::string> bad;
        int warnings;
    } cases[] = {
        {R"({})", 1, 0.0, {}, 0},
        {R"({"Count":4,"Spent":2.5})", 4, 2.5, {}, 0},
        {R"({"Count":"4","Spent":null})", 1, 0.0, {"Count", "Spent"}, 0},
        {R"({"Count":4.5,"Spent":[1]})", 1, 0.0, {"Count", "Spent"}, 0},
        {R"({"Count":99999999999})", 1, 0.0, {"Count"}, 0},
        {R"({"Count":-3,"Spent":-1.0})", 0, 0.0, {}, 2},
        {R"({"Count":11,"Unknown":1})", 10, 0.0, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::log::Capture logs;
        Sample sample;
        std::vector<std::string> bad;
        ASSERT_TRUE(engine::saved::Read(Json::parse(c.text), sample, bad));
        EXPECT_EQ(sample.Count, c.count);
        EXPECT_EQ(sample.Spent, c.spent);
        EXPECT_EQ(sample.Rate, 0.5f);
        EXPECT_EQ(bad, c.bad);
        EXPECT_EQ(logs.Count(engine::log::Level::Warning, "out of range"), c.warnings);
    }
    Sample sample;
    std::vector<std::string> bad;
    EXPECT_FALSE(engine::saved::Read(Json::parse("[1]"), sample, bad));
    EXPECT_TRUE(bad.empty());
}

} // namespace
