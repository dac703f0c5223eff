/*
 * Pins down the bytes that SettingsStore saves and how it loads them again. A saved file is the
 * three bytes QVD and then a body: an entry count followed by a name and a text value per entry,
 * with the count and the lengths as 7-bit encoded integers. Body and ReadBody handle the body
 * alone through string streams, while tests that call Save or Load work on files in a TempFolder.
 */
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using engine::SettingsStore;
using engine::log::Level;

std::string Body(const SettingsStore& store) {
    std::ostringstream out;
    EXPECT_TRUE(store.WriteEntries(out));
    return out.str();
}

bool ReadBody(SettingsStore& store, const std::string& body) {
    std::istringstream in(body);
    return store.ReadEntries(in).Ok();
}

TEST(SettingsFormat, SingleEntryFileIsExactBytes) {
    TempFolder folder;
    SettingsStore store(folder / "QuvardeSetting.dat");
    store.SetInt("FlagID", 7);
    ASSERT_TRUE(store.Save());
    // The literal is split before FlagID because a hex escape swallows the hex digits after it, so
    // the F would join the 06. The bytes are count 1, name length 6, the name, value length 1 and
    // the integer as decimal text.
    const std::string body = "\x01\x06"s + "FlagID" + "\x01" + "7";
    EXPECT_EQ(ReadBytes(folder / "QuvardeSetting.dat"), "QVD" + body);
    EXPECT_EQ(Body(store), body);
}

TEST(SettingsFormat, LongNameLengthIsSevenBitEncoded) {
    SettingsStore store;
    std::string name(200, 'n');
    store.SetString(name, "");
    // The low seven bits of 200 are 72, which the continuation bit turns into C8, and the
    // remaining 1 follows. The s suffix keeps the zero byte, the empty value's length, which a
    // plain literal would lose.
    EXPECT_EQ(Body(store), "\x01\xC8\x01"s + name + "\x00"s);
}

TEST(SettingsFormat, EntriesAreInUtf16OrdinalOrder) {
    SettingsStore store;
    // U+1F600 is a surrogate pair (D83D DE00) and so sorts before U+FF21, though its code point is higher.
    for (const char* name : {"alpha", "\xEF\xBC\xA1", "AB", "Zeta", "\xF0\x9F\x98\x80", "A"}) {
        store.SetString(name, "v");
    }
    std::string body = Body(store);
    SettingsStore reread;
    ASSERT_TRUE(ReadBody(reread, body));
    // Sorting by UTF-8 bytes would put EF before F0 and so swap the last two entries.
    EXPECT_EQ(body, "\x06"s +
                        "\x01"
                        "A\x01v" +
                        "\x02"
                        "AB\x01v" +
                        "\x04"
                        "Zeta\x01v" +
                        "\x05"
                        "alpha\x01v" +
                        "\x04\xF0\x9F\x98\x80\x01v" + "\x03\xEF\xBC\xA1\x01v");
    EXPECT_EQ(Body(reread), body);
}

TEST(SettingsFormat, RoundTripKeepsTextAndIntegers) {
    TempFolder folder;
    SettingsStore store(folder / "QuvardeSetting.dat");
    store.SetInt("FlagIDBig", -3);
    store.SetString("ModuleData_PlayerModule", "{\"level\":12,\"name\":\"勇者\"}");
    store.SetString("Empty", "");
    store.SetString("Gone", "x");
    store.Remove("Gone");
    ASSERT_TRUE(store.Save());

    SettingsStore loaded(folder / "QuvardeSetting.dat");
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetInt("FlagIDBig"), -3);
    EXPECT_EQ(loaded.GetString("ModuleData_PlayerModule"), "{\"level\":12,\"name\":\"勇者\"}");
    // Empty has an entry, so its empty value wins over the default; Gone and Missing have none and
    // give theirs.
    EXPECT_EQ(loaded.GetString("Empty", "default"), "");
    EXPECT_EQ(loaded.GetString("Gone", "default"), "default");
    EXPECT_EQ(loaded.GetInt("Missing", 42), 42);
    EXPECT_EQ(Body(loaded), Body(store));

    loaded.RemoveAll();
    EXPECT_EQ(Body(loaded), "\x00"s);
}

// The whole text must parse: the leading 12 of "12abc" does not count, and a number beyond 32 bits
// is not clipped.
TEST(SettingsFormat, TextThatIsNotAnIntegerGivesTheDefault) {
    SettingsStore store;
    store.SetString("FlagID", "12abc");
    store.SetString("Huge", "99999999999");
    EXPECT_EQ(store.GetInt("FlagID", 5), 5);
    EXPECT_EQ(store.GetInt("Huge", 6), 6);
}

TEST(SettingsFormat, BytesAfterTheLastEntryAreIgnored) {
    SettingsStore store;
    store.SetInt("FlagID", 7);
    SettingsStore reread;
    ASSERT_TRUE(ReadBody(reread, Body(store) + "xyz"));
    EXPECT_EQ(Body(reread), Body(store));
}

TEST(SettingsFormat, MalformedBodiesAreRejectedAndLeaveTheStoreUnchanged) {
    struct Case {
        std::string body;
        std::string message;
    };
    // Five bytes with the continuation bit set are too long for an encoded integer, and 85
    // announces a further byte that never comes. E8 07 is 104 + 7 * 128 = 1000. FF FF FF 7F is
    // 2^28 - 1 and follows an empty name, so there the value's length is at fault.
    const std::vector<Case> cases = {
        {"\x80\x80\x80\x80\x80\x00"s, "'7 bit encoded int is invalid.'"},
        {"", "end of the stream"},
        {"\x01\x06"
         "Fla",
         "String length 6 is beyond the 3 bytes that remain."},
        {"\x01\x06"
         "FlagID",
         "end of the stream"},
        {"\x01\x06"
         "FlagID\x85",
         "end of the stream"},
        {"\xE8\x07"
         "abcd",
         "Entry count 1000 is beyond the 4 bytes that remain."},
        {"\xFF\xFF\xFF\xFF\x0F", "Entry count 4294967295 is beyond the 0 bytes that remain."},
        {"\x01\xFF\xFF\xFF\xFF\x0F"
         "ab",
         "String length 4294967295 is beyond the 2 bytes that remain."},
        {"\x01\x00\xFF\xFF\xFF\x7F"s, "String length 268435455 is beyond the 0 bytes that remain."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.message);
        engine::log::Capture capture;
        SettingsStore store;
        store.SetInt("FlagID", 9);
        EXPECT_FALSE(ReadBody(store, each.body));
        EXPECT_EQ(capture.Count(Level::Warning, "Load settings failure with exception '"), 1);
        EXPECT_TRUE(capture.Contains(each.message));
        EXPECT_EQ(store.GetInt("FlagID"), 9);
    }
}

TEST(SettingsFormat, EveryTruncationOfAFileIsRejected) {
    TempFolder folder;
    SettingsStore store(folder / "QuvardeSetting.dat");
    store.SetInt("FlagID", 123456);
    store.SetString("CommonData", std::string(300, 'c'));
    ASSERT_TRUE(store.Save());
    const std::string whole = ReadBytes(folder / "QuvardeSetting.dat");

    for (std::size_t length = 0; length < whole.size(); ++length) {
        WriteBytes(folder / "cut.dat", whole.substr(0, length));
        SettingsStore cut(folder / "cut.dat");
        EXPECT_FALSE(cut.Load()) << length;
        // CommonData sorts before FlagID and is complete after 317 of the 331 bytes, so the last
        // 14 cuts contain it whole. It must still read as empty: a failed load hands over no
        // entries at all.
        EXPECT_EQ(cut.GetString("CommonData"), "") << length;
    }
}

TEST(SettingsFormat, ForeignHeaderIsNamedWithBothTriples) {
    TempFolder folder;
    WriteBytes(folder / "QuvardeSetting.dat", "ABC\x00"s);
    engine::log::Capture capture;
    SettingsStore store(folder / "QuvardeSetting.dat");
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(capture.Count(Level::Warning, "Load settings failure with exception 'Header is invalid, need "
                                            "'QVD', current 'ABC'.'."),
              1);
}

} // namespace
