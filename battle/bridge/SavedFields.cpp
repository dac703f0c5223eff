/*
 * Reads typed fields out of a parsed JSON object and writes integer-keyed maps back as JSON. Each
 * reader looks up its member, succeeds without touching the output when it is absent, and checks
 * kind and range before it assigns, so a refused member leaves its field as it was. That holds per
 * field only: when a later reader fails, fields read earlier stay changed, so a record that must
 * stay whole has to be read into a temporary. ParseObject supplies the object that the readers
 * expect.
 */
#include "battle/bridge/SavedFields.h"

#include "engine/core/JsonParse.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace SavedFields {
namespace {

// The pointer refers into `object` and is good only while that lives unchanged. A member holding
// JSON null is found, not absent, so the kind checks refuse it.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Accepts whole-number JSON only: 3 passes, 3.0 and "3" do not.
bool ToInt(const nlohmann::json& value, int min, int& out) {
    if (!value.is_number_integer()) {
        return false;
    }
    // Widened before the range check, so 2147483648 is refused instead of wrapping to a negative
    // int.
    const auto wide = value.get<long long>();
    if (wide < min || wide > std::numeric_limits<int>::max()) {
        return false;
    }
    out = static_cast<int>(wide);
    return true;
}

// A member that is there must be of the kind `is` tests for.
template <typename T>
bool ReadKind(const nlohmann::json& object, std::string_view name, T& out,
              bool (nlohmann::json::*is)() const noexcept) {
    const nlohmann::json* value = Find(object, name);
    if (value == nullptr) {
        return true;
    }
    // The test has to come first: `get` throws on a member of another kind.
    if (!(value->*is)()) {
        return false;
    }
    out = value->get<T>();
    return true;
}

} // namespace

bool ReadInt(const nlohmann::json& object, std::string_view name, int& out, int min) {
    const nlohmann::json* value = Find(object, name);
    return value == nullptr || ToInt(*value, min, out);
}

bool ReadDouble(const nlohmann::json& object, std::string_view name, double& out) {
    const nlohmann::json* value = Find(object, name);
    if (value == nullptr) {
        return true;
    }
    // `is_number` takes integers too, so a saved 5 reads as 5.0.
    if (!value->is_number() || !std::isfinite(value->get<double>())) {
        return false;
    }
    out = value->get<double>();
    return true;
}

bool ReadFloat(const nlohmann::json& object, std::string_view name, float& out) {
    // Starting from the current value lets an absent member pass through ReadDouble and be cast
    // back to the same float. A number such as 1e39 is a finite double but too large for a float,
    // and fails here.
    double wide = out;
    if (!ReadDouble(object, name, wide) || std::abs(wide) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(wide);
    return true;
}

bool ReadBool(const nlohmann::json& object, std::string_view name, bool& out) {
    return ReadKind(object, name, out, &nlohmann::json::is_boolean);
}

bool ReadString(const nlohmann::json& object, std::string_view name, std::string& out) {
    return ReadKind(object, name, out, &nlohmann::json::is_string);
}

bool ReadIntList(const nlohmann::json& object, std::string_view name, std::vector<int>& out, int min) {
    const nlohmann::json* value = Find(object, name);
    if (value == nullptr) {
        return true;
    }
    if (!value->is_array() || value->size() > MaxEntries) {
        return false;
    }
    // Gathered aside, so a bad item late in the array, as in [1, 2, "x"], leaves `out` untouched.
    std::vector<int> read;
    for (const auto& item : *value) {
        int number = 0;
        if (!ToInt(item, min, number)) {
            return false;
        }
        read.push_back(number);
    }
    out = std::move(read);
    return true;
}

namespace {

// An object member whose names are integer keys in decimal, each value read by `read`.
template <typename T, typename Read>
bool ReadKeyed(const nlohmann::json& object, std::string_view name, std::map<int, T>& out, Read read) {
    const nlohmann::json* value = Find(object, name);
    if (value == nullptr) {
        return true;
    }
    if (!value->is_object() || value->size() > MaxEntries) {
        return false;
    }
    std::map<int, T> parsed;
    for (auto it = value->begin(); it != value->end(); ++it) {
        const std::string& key = it.key();
        int id = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
        T entry{};
        // The whole name must be the number: "12a" stops short of the end, and "" or "+5" gives an
        // error, while "-3" is accepted.
        if (error != std::errc() || end != key.data() + key.size() || !read(it.value(), entry)) {
            return false;
        }
        // "07" and "7" are different names but one id. Names are walked in sorted order, so the
        // value of "7" comes later and wins.
        parsed[id] = entry;
    }
    out = std::move(parsed);
    return true;
}

template <typename T> nlohmann::ordered_json WriteKeyed(const std::map<int, T>& map) {
    // Starting from an explicit object makes an empty map come out as {} and not null. The ordered
    // type keeps the map's numeric order, so 2 is written before 10.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [id, entry] : map) {
        object[std::to_string(id)] = entry;
    }
    return object;
}

} // namespace

bool ReadIntMap(const nlohmann::json& object, std::string_view name, std::map<int, int>& out) {
    return ReadKeyed(object, name, out,
                     [](const nlohmann::json& value, int& count) { return ToInt(value, 0, count); });
}

bool ReadFloatMap(const nlohmann::json& object, std::string_view name, std::map<int, float>& out) {
    return ReadKeyed(object, name, out, [](const nlohmann::json& value, float& number) {
        // The range is tested on the double, because converting a value outside the float's range
        // is undefined.
        if (!value.is_number() || !std::isfinite(value.get<double>()) ||
            std::abs(value.get<double>()) > std::numeric_limits<float>::max()) {
            return false;
        }
        number = value.get<float>();
        return true;
    });
}

nlohmann::ordered_json WriteIntMap(const std::map<int, int>& map) {
    return WriteKeyed(map);
}

nlohmann::ordered_json WriteFloatMap(const std::map<int, float>& map) {
    return WriteKeyed(map);
}

engine::Result<nlohmann::json> ParseObject(const std::string& text) {
    engine::Result<nlohmann::json> parsed = engine::ParseJson(text);
    // `find` on a non-object reports every name as absent, so without this check text such as [1]
    // would pass for a record with all fields missing.
    if (parsed && !parsed->is_object()) {
        return engine::Fail("not a JSON object");
    }
    return parsed;
}

} // namespace SavedFields
