/*
 * Checks how records turn into JSON and back. A record lists its fields once, in a static Fields
 * template that calls a visitor with each name and member; Write and Read both go through that
 * list, so it sets the keys, their order and their limits. Read fills an existing object, leaves
 * defaults where the text has nothing usable, and adds the path of each refused part to a list. It
 * still returns true then, and false when the top level is not an object.
 */
#include "engine/core/Log.h"
#include "engine/storage/SavedRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::saved::Json;

struct Sample {
    int Count = 1;
    float Rate = 0.5f;
    bool On = false;
    double Spent = 0.0;

    // Self is deduced, so one list works for a const record being written and a changeable one
    // being read.
    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        // Whole numbers outside 0 to 10 are pulled to the nearer end, with a warning.
        visit("Count", self.Count, engine::saved::Bounds<int>{0, 10});
        visit("Rate", self.Rate);
        visit("On", self.On);
        visit("Spent", self.Spent, engine::saved::AtLeast(0.0));
    }
};

enum class Shade { Light = 0, Dark = 1 };
// Tells which numbers name a member; a new Shade left out here would be refused on reading, as 7
// is below.
bool IsMember(Shade shade) {
    return shade == Shade::Light || shade == Shade::Dark;
}

struct Entry {
    int Id = 0;
    Shade Tone = Shade::Light;
    bool operator==(const Entry&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Id", self.Id);
        visit("Tone", self.Tone);
    }
};

struct Nested {
    Entry Head;
    std::vector<Entry> Rows;
    std::vector<int> Ids;
    std::array<bool, 2> Flags{false, false};
    std::map<int, Entry> ById;
    // Written as an object with the first of each pair as key, but kept in the vector's order: 20
    // stays ahead of 3.
    std::vector<std::pair<int, int>> Counts;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Head", self.Head);
        visit("Rows", self.Rows);
        visit("Ids", self.Ids);
        visit("Flags", self.Flags);
        visit("ById", self.ById);
        visit("Counts", self.Counts);
    }
};

TEST(SavedRecord, NestedRecordsListsAndMapsReadBackAsWritten) {
    Nested nested;
    nested.Head = {3, Shade::Dark};
    nested.Rows = {{1, Shade::Dark}, {2, Shade::Light}};
    nested.Ids = {9, 4};
    nested.Flags = {true, false};
    nested.ById = {{-2, {5, Shade::Dark}}};
    nested.Counts = {{20, 1}, {3, 4}};
    const std::string text = engine::saved::Write(nested).dump();
    EXPECT_EQ(text, R"({"Head":{"Id":3,"Tone":1},"Rows":[{"Id":1,"Tone":1},{"Id":2,"Tone":0}],"Ids":[9,4],)"
                    R"("Flags":[true,false],"ById":{"-2":{"Id":5,"Tone":1}},"Counts":{"20":1,"3":4}})");
    Nested read;
    std::vector<std::string> bad;
    ASSERT_TRUE(engine::saved::Read(Json::parse(text), read, bad));
    EXPECT_TRUE(bad.empty());
    // Comparing the text again covers every field, since Nested has no equality of its own.
    EXPECT_EQ(engine::saved::Write(read).dump(), text);
}

// One bad part never costs the others; how much it costs depends on what holds it.
TEST(SavedRecord, ABadPartIsNamedAndCostsOnlyItsOwnPlace) {
    // Each text sets one member, so the expected output is only a piece of the whole; bad names
    // the place, with a dot for a field or key and [n] for a list position.
    const struct {
        const char* text;
        std::vector<std::string> bad;
        const char* written;
    } cases[] = {
        // A record keeps its good fields.
        {R"({"Head":{"Id":"3","Tone":1}})", {"Head.Id"}, R"("Head":{"Id":0,"Tone":1})"},
        // A number naming no member is refused.
        {R"({"Head":{"Id":3,"Tone":7}})", {"Head.Tone"}, R"("Head":{"Id":3,"Tone":0})"},
        // A record in a list keeps its place.
        {R"({"Rows":[{"Id":1},5,{"Id":"x","Tone":1}]})",
         {"Rows[1]", "Rows[2].Id"},
         R"("Rows":[{"Id":1,"Tone":0},{"Id":0,"Tone":0},{"Id":0,"Tone":1}])"},
        // A bad id is left out of its list.
        {R"({"Ids":[4,"5",6]})", {"Ids[1]"}, R"("Ids":[4,6])"},
        // An array is taken whole or not at all.
        {R"({"Flags":[true]})", {"Flags"}, R"("Flags":[false,false])"},
        {R"({"Flags":[true,1]})", {"Flags"}, R"("Flags":[false,false])"},
        // A map entry is left out when its key or value does not read whole.
        {R"({"ById":{"x":{"Id":1},"2":{"Id":2},"3":{"Id":3,"Tone":"dark"}}})",
         {"ById.x", "ById.3"},
         R"("ById":{"2":{"Id":2,"Tone":0}})"},
        {R"({"Counts":{"1":1,"2":null}})", {"Counts.2"}, R"("Counts":{"1":1})"},
        {R"({"Counts":[1]})", {"Counts"}, R"("Counts":{})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Nested read;
        std::vector<std::string> bad;
        ASSERT_TRUE(engine::saved::Read(Json::parse(c.text), read, bad));
        EXPECT_EQ(bad, c.bad);
        EXPECT_NE(engine::saved::Write(read).dump().find(c.written), std::string::npos)
            << engine::saved::Write(read).dump();
    }
}

TEST(SavedRecord, WritesEveryFieldOnceInOrder) {
    Sample sample;
    sample.Count = 7;
    sample.On = true;
    EXPECT_EQ(engine::saved::Write(sample).dump(), R"({"Count":7,"Rate":0.5,"On":true,"Spent":0.0})");
}

TEST(SavedRecord, ReadsTypedAndBoundedFieldsAndKeepsDefaultsForTheRest) {
    // Two kinds of trouble are kept apart. A wrong type, or a number too big for an int such as
    // 99999999999, keeps the default and is named in bad; -3 is a proper int out of bounds,
    // becomes 0 and only logs a warning. Unknown keys are passed over.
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
    // An array at the top is no record at all, so Read fails without naming any part.
    EXPECT_FALSE(engine::saved::Read(Json::parse("[1]"), sample, bad));
    EXPECT_TRUE(bad.empty());
}

} // namespace
