/*
 * Parses JSON text into the library's plain or ordered type and reports failures as results that
 * carry a message. The raw text is first scanned for nesting depth, before the parser sees it.
 * When duplicate members are to be rejected, a parser callback mirrors the parser's place in a
 * Position and throws at the first repeated name, so the message can say where it stands.
 */
#include "engine/core/JsonParse.h"

#include <fmt/format.h>

#include <optional>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

// The byte offset where nesting first goes past the limit, if it does; strings are skipped.
std::optional<std::size_t> FindTooDeep(std::string_view text) {
    // Strings are tracked so that brackets inside them do not count, and escapes so that a
    // backslashed quote does not end a string early. Stray closing brackets can take the depth
    // below zero; the parser then rejects such text.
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

// The library's message without its "[json.exception.parse_error.101] " kind in front.
std::string_view WithoutKind(std::string_view what) {
    // Text without the prefix is returned whole. The result is a view into the exception's own
    // message, so it must be used while the exception is alive.
    const std::size_t end = what.starts_with("[json.exception.") ? what.find("] ") : std::string_view::npos;
    return end == std::string_view::npos ? what : what.substr(end + 2);
}

struct DuplicateMember {
    std::string name;
    std::string where;
};

// Where the parser is: one frame per open array or object, with the element index or member name.
class Position {
public:
    void Open(bool array) { frames_.push_back({array, 0, {}, {}}); }
    void Close() {
        frames_.pop_back();
        // A closed array or object is itself a finished element of the array around it, so the
        // parent's index moves on after the pop.
        Advance();
    }
    void Value() { Advance(); }
    // False when the open object already has a member of that name.
    bool Key(const std::string& name) {
        // Stored even when the name is a duplicate; Path reads it for whatever is nested under
        // this member.
        frames_.back().key = name;
        return frames_.back().keys.insert(name).second;
    }
    // Path of the open object, as "[0].Res"; empty at the top.
    std::string Path() const {
        std::string path;
        // The innermost frame is left out, because its key is a member of the open object and not
        // part of the way to it. In [5, {"Res": {"a": 1, "a": 2}}] the second "a" is found at
        // "[1].Res".
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& frame = frames_[i];
            path += frame.array ? fmt::format("[{}]", frame.count) : (path.empty() ? "" : ".") + frame.key;
        }
        return path;
    }

private:
    void Advance() {
        // Objects are located by key, so only arrays count. No frame is left once the outermost
        // value has closed.
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().count;
        }
    }
    struct Frame {
        bool array;
        std::size_t count;
        std::string key;
        std::unordered_set<std::string> keys;
    };
    std::vector<Frame> frames_;
};

template <typename J> Result<J> Parse(std::string_view text, DuplicateMembers duplicates) {
    if (std::optional<std::size_t> at = FindTooDeep(text)) {
        return Fail(fmt::format("nested deeper than {} levels at byte {}", kJsonMaxDepth, *at));
    }
    Position position;
    typename J::parser_callback_t watch = [&](int, nlohmann::json::parse_event_t event, J& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            position.Open(event == Event::array_start);
            break;
        case Event::object_end:
        case Event::array_end:
            position.Close();
            break;
        case Event::key:
            if (!position.Key(parsed.template get<std::string>())) {
                // Returning false would only make the library discard the member and go on
                // parsing; throwing stops it at once, and the handler below turns this into a
                // failure.
                throw DuplicateMember{parsed.template get<std::string>(), position.Path()};
            }
            break;
        case Event::value:
            // Reached for scalar values only; arrays and objects are counted when they close.
            position.Value();
            break;
        }
        return true;
    };
    try {
        // Without Reject the parser gets no callback, so no positions or member names are tracked.
        return J::parse(text.begin(), text.end(), duplicates == DuplicateMembers::Reject ? watch : nullptr);
    } catch (const DuplicateMember& duplicate) {
        return Fail(fmt::format("member \"{}\" appears twice in one object{}", duplicate.name,
                                duplicate.where.empty() ? "" : " at " + duplicate.where));
    } catch (const nlohmann::json::exception& error) {
        return Fail(fmt::format("not valid JSON: {}", WithoutKind(error.what())));
    }
}

} // namespace

Result<nlohmann::json> ParseJson(std::string_view text, DuplicateMembers duplicates) {
    return Parse<nlohmann::json>(text, duplicates);
}

Result<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, DuplicateMembers duplicates) {
    return Parse<nlohmann::ordered_json>(text, duplicates);
}

} // namespace engine
