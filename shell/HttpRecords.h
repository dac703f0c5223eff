/*
 * Defines the server's messages and converts them to and from JSON without a hand-written
 * converter per record. Going out, ToJson walks T::Fields with a visitor that turns each field
 * into JSON through the ToJsonValue overloads; coming in, FromText parses the text and Reader
 * walks the same Fields list to fill a fresh record. Lists and nested records recurse through the
 * same overloads. A failed read comes back as an engine::Result holding the first error, and the
 * half-filled record is dropped.
 */
#pragma once

#include "engine/core/JsonParse.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Requests and replies of the game server. Each record lists its fields once, in wire order, through
// Fields(self, visit); the JSON keys are the field names exactly.

struct MailProp {
    std::int64_t PropID = 0;
    std::int64_t Count = 0;

    // Self is deduced as const when writing and non-const when reading, so one list serves both
    // ways. A member missing from this list still compiles but is neither sent nor read.
    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("PropID", self.PropID);
        visit("Count", self.Count);
    }
};

struct MailItem {
    std::int64_t Id = 0;
    // Held to 32 bits, unlike the other numbers; a larger value fails the whole reply, not just
    // this mail.
    std::int32_t Type = 0;
    std::string Title;
    std::string Content;
    std::int64_t SendTime = 0;
    std::int64_t LimitTime = 0;
    // Accepts only JSON true or false; 0 or 1 is refused.
    bool IsCheck = false;
    // An empty list is sent as [], and a missing or null one is read as empty.
    std::vector<MailProp> RewardProp;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Id", self.Id);
        visit("Type", self.Type);
        visit("Title", self.Title);
        visit("Content", self.Content);
        visit("SendTime", self.SendTime);
        visit("LimitTime", self.LimitTime);
        visit("IsCheck", self.IsCheck);
        visit("RewardProp", self.RewardProp);
    }
};

struct LoginRequest {
    std::string Type;
    std::string PackageName;
    std::string Account;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Type", self.Type);
        visit("PackageName", self.PackageName);
        visit("Account", self.Account);
    }
};

struct LoginResponse {
    // A reply without this key reads as 0, just like one that sends 0.
    std::int64_t Code = 0;
    std::int64_t UID = 0;
    // Redacted hides this value by its key, so renaming the field without changing Blank would put
    // it in the logs.
    std::string Token;
    bool Create = false;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Code", self.Code);
        visit("UID", self.UID);
        visit("Token", self.Token);
        visit("Create", self.Create);
    }
};

struct GetArchiveRequest {
    std::string Token;
    std::string Subject;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Token", self.Token);
        visit("Subject", self.Subject);
    }
};

struct GetArchiveResponse {
    std::int64_t Code = 0;
    // Must arrive as a JSON string; an object in its place is refused.
    std::string Payload;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Code", self.Code);
        visit("Payload", self.Payload);
    }
};

struct SetArchiveRequest {
    std::string Token;
    std::string Subject;
    std::string Payload;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Token", self.Token);
        visit("Subject", self.Subject);
        visit("Payload", self.Payload);
    }
};

struct SetArchiveResponse {
    std::int64_t Code = 0;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Code", self.Code);
    }
};

struct QueryMailRequest {
    std::string Token;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Token", self.Token);
    }
};

struct QueryMailResponse {
    std::int64_t Code = 0;
    std::vector<MailItem> MailItems;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Code", self.Code);
        visit("MailItems", self.MailItems);
    }
};

struct CheckMailRequest {
    std::string Token;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Token", self.Token);
    }
};

struct CheckMailResponse {
    std::int64_t Code = 0;
    std::vector<std::int64_t> IDs;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Code", self.Code);
        visit("IDs", self.IDs);
    }
};

struct DelMailRequest {
    std::string Token;
    std::vector<std::int64_t> IDs;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Token", self.Token);
        visit("IDs", self.IDs);
    }
};

struct DelMailResponse {
    std::int64_t Code = 0;
    std::vector<std::int64_t> IDs;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Code", self.Code);
        visit("IDs", self.IDs);
    }
};

struct AddMailRequest {
    // Sent in place of the Token that the other mail requests carry.
    std::int64_t UID = 0;
    std::vector<MailItem> MailItems;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("UID", self.UID);
        visit("MailItems", self.MailItems);
    }
};

struct AddMailResponse {
    std::int64_t Code = 0;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("Code", self.Code);
    }
};

namespace HttpJson {

using Json = nlohmann::ordered_json;

template <typename T> Json ToJson(const T& value);
// Declared ahead because the list overload below calls it for records. The records live in the
// global namespace, so argument-dependent lookup would not find a later declaration in HttpJson.
template <typename T>
requires std::is_class_v<T> Json ToJsonValue(const T& record);

// Plain functions win over equally good templates, so a string takes this overload although it is
// also a class type.
inline Json ToJsonValue(const std::string& value) {
    return value;
}
inline Json ToJsonValue(bool value) {
    return value;
}
template <typename T>
requires std::is_integral_v<T> Json ToJsonValue(T value) {
    return value;
}
// A vector is a class type too, but this template is more specialised than the record one and is
// chosen for it.
template <typename T> Json ToJsonValue(const std::vector<T>& values) {
    Json array = Json::array();
    for (const T& value : values) {
        array.push_back(ToJsonValue(value));
    }
    return array;
}
template <typename T>
requires std::is_class_v<T> Json ToJsonValue(const T& record) {
    return ToJson(record);
}

// The record as one JSON object, keys in field order.
template <typename T> Json ToJson(const T& value) {
    Json object = Json::object();
    T::Fields(value, [&](const char* key, const auto& field) { object[key] = ToJsonValue(field); });
    return object;
}

// Maps JSON onto a record the lenient way the server expects: unknown keys are skipped, missing or
// null keys keep the field's zero value. A value of the wrong kind or out of range is an error.
class Reader {
public:
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    template <typename T> void ReadRecord(const Json& json, T& record, std::string_view where) {
        if (!json.is_object()) {
            Fail(where, "an object");
            return;
        }
        T::Fields(record, [&](const char* key, auto& field) {
            auto it = json.find(key);
            // After the first error the remaining fields are still visited but no longer read.
            if (Ok() && it != json.end() && !it->is_null()) {
                Read(*it, field, key);
            }
        });
    }

private:
    void Read(const Json& json, std::string& out, std::string_view where) {
        if (!json.is_string()) {
            return Fail(where, "a string");
        }
        out = json.get<std::string>();
    }
    // Needed beside the integer template, which would accept bool as an integral type and then
    // refuse JSON true as not a number.
    void Read(const Json& json, bool& out, std::string_view where) {
        if (!json.is_boolean()) {
            return Fail(where, "true or false");
        }
        out = json.get<bool>();
    }
    template <typename T>
    requires std::is_integral_v<T>
    void Read(const Json& json, T& out, std::string_view where) {
        // Unsigned values are handled first: read as int64, a value above its maximum would wrap
        // to a negative number and could pass the range check. For an int32 field 2147483647
        // passes and 2147483648 fails.
        if (json.is_number_unsigned()) {
            const auto value = json.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                return Fail(where, "an integer in range");
            }
            out = static_cast<T>(value);
            return;
        }
        // Fractions land here, and so does 3.0, which the parser stores as floating point.
        if (!json.is_number_integer()) {
            return Fail(where, "an integer");
        }
        const auto value = json.get<std::int64_t>();
        if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
            return Fail(where, "an integer in range");
        }
        out = static_cast<T>(value);
    }
    template <typename T> void Read(const Json& json, std::vector<T>& out, std::string_view where) {
        if (!json.is_array()) {
            return Fail(where, "a list");
        }
        // Sizing the list first gives every element a default value to be read into and discards
        // what the list held before.
        out.assign(json.size(), T{});
        for (std::size_t i = 0; i < json.size() && Ok(); ++i) {
            // Elements are reported under the list's key: [1, "a"] in IDs gives "'IDs' is not an
            // integer". A null element is refused too, unlike a null under a record's key.
            Read(json[i], out[i], where);
        }
    }
    template <typename T>
    requires std::is_class_v<T>
    void Read(const Json& json, T& out, std::string_view where) { ReadRecord(json, out, where); }

    void Fail(std::string_view where, std::string_view expected) {
        // Keeps the first error, which a later failure must not overwrite.
        if (Ok()) {
            error_ = "'" + std::string(where) + "' is not " + std::string(expected);
        }
    }

    std::string error_;
};

// Parses a reply body into a record.
template <typename T> engine::Result<T> FromText(std::string_view text) {
    engine::Result<Json> json = engine::ParseOrderedJson(text);
    if (!json) {
        return engine::Fail("the reply is not JSON: " + json.Message());
    }
    // The member defaults matter here, since absent keys leave them untouched.
    T record;
    Reader reader;
    reader.ReadRecord(*json, record, "reply");
    if (!reader.Ok()) {
        return engine::Fail(reader.Error());
    }
    return record;
}

// Compact text; text that is not valid UTF-8 is mended rather than refused.
std::string Dump(const Json& json);

// The text with the values of "Token" and "Payload" blanked at any depth, for logs.
std::string Redacted(std::string_view text);

} // namespace HttpJson
