/*
 * Prepares JSON text for sending and for logs: Dump writes it, and Redacted parses a copy,
 * replaces the sensitive strings through Blank and writes it back.
 */
#include "shell/HttpRecords.h"

namespace HttpJson {
namespace {

// Deeper than any record of ours; hostile nesting is cut off rather than recursed into.
constexpr int kMaxDepth = 16;

void Blank(Json& json, int depth = 0) {
    // The root is depth 0, so a value at depth 16 is still visited and one at depth 17 is
    // replaced.
    if (depth > kMaxDepth) {
        json = "<too deep>";
        return;
    }
    if (json.is_object()) {
        for (auto& [key, value] : json.items()) {
            if ((key == "Token" || key == "Payload") && value.is_string()) {
                value = "<redacted " + std::to_string(value.get_ref<const std::string&>().size()) + " chars>";
            } else {
                Blank(value, depth + 1);
            }
        }
    } else if (json.is_array()) {
        for (auto& value : json) {
            Blank(value, depth + 1);
        }
    }
}

} // namespace

std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Redacted(std::string_view text) {
    engine::Result<Json> json = engine::ParseOrderedJson(text);
    if (!json) {
        // Text that cannot be parsed cannot be searched for keys, so only its size is shown.
        return "<" + std::to_string(text.size()) + " bytes, not JSON>";
    }
    Blank(*json);
    return Dump(*json);
}

} // namespace HttpJson
