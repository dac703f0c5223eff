#include "engine/core/JsonParse.h"

#include <fmt/format.h>

#include <optional>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

// The byte offset where nesting first goes past the limit, if it does; strings are skipped.
std::optional<std::size_t> FindTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char ch = text[at];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (ch == '\\') {
                escaped = true;
            } else if (ch == '"') {
                inString = false;
            }
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > kJsonMaxDepth) {
                return at;
            }
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

struct DuplicateMember {
    std::string name;
};

template <typename J> JsonParseResult<J> Parse(std::string_view text, DuplicateMembers duplicates) {
    JsonParseResult<J> result;
    if (std::optional<std::size_t> at = FindTooDeep(text)) {
        result.error = fmt::format("nested deeper than {} levels at byte {}", kJsonMaxDepth, *at);
        return result;
    }
    // One set of member names per object being read.
    std::vector<std::unordered_set<std::string>> open;
    typename J::parser_callback_t watch = [&](int, nlohmann::json::parse_event_t event, J& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) {
            open.emplace_back();
        } else if (event == Event::object_end) {
            open.pop_back();
        } else if (event == Event::key && !open.back().insert(parsed.template get<std::string>()).second) {
            throw DuplicateMember{parsed.template get<std::string>()};
        }
        return true;
    };
    try {
        result.value =
            J::parse(text.begin(), text.end(), duplicates == DuplicateMembers::Reject ? watch : nullptr);
    } catch (const DuplicateMember& duplicate) {
        result.error = fmt::format("member \"{}\" appears twice in one object", duplicate.name);
    } catch (const nlohmann::json::parse_error& error) {
        result.error = fmt::format("not valid JSON at byte {}: {}", error.byte, error.what());
    } catch (const nlohmann::json::exception& error) {
        result.error = fmt::format("not valid JSON: {}", error.what());
    }
    if (!result.Ok()) {
        result.value = J();
    }
    return result;
}

} // namespace

JsonParseResult<nlohmann::json> ParseJson(std::string_view text, DuplicateMembers duplicates) {
    return Parse<nlohmann::json>(text, duplicates);
}

JsonParseResult<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, DuplicateMembers duplicates) {
    return Parse<nlohmann::ordered_json>(text, duplicates);
}

} // namespace engine
