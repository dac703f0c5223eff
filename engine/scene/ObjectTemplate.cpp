/*
 * Turns JSON into a tree of TemplateNode values, checking its structure but not the contents of
 * component settings or a rect. ParseObjectTemplate starts one Parser at the root, and ReadNode
 * fills a node before recursing into its children. The first failure stores a message in the
 * Parser and returns false through each level, so the caller gets a whole tree or an error. Absent
 * optional keys keep the defaults of TemplateNode.
 */
#include "engine/scene/ObjectTemplate.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

// The depth limit bounds the recursion of ReadNode; the node limit covers the whole tree, not one
// branch.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxNodes = 100000;

struct Parser {
    const std::string& path;
    size_t nodes = 0;
    std::string error;

    // Returns false in every case, so a caller can record the message and leave in one statement.
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }

    // Accepts [x, y], [x, y, z] or {"x", "y", "z"}; missing members keep their default.
    bool ReadVector(const nlohmann::json& json, glm::vec3& out, const char* what) {
        if (json.is_array()) {
            if (json.size() < 2 || json.size() > 3) {
                return Fail(std::string(what) + " needs 2 or 3 numbers");
            }
            for (size_t i = 0; i < json.size(); ++i) {
                if (!json[i].is_number()) {
                    return Fail(std::string(what) + " holds a non-number");
                }
                // [3, 4] leaves z as the node had it: 0 for a position, 1 for a scale.
                out[static_cast<int>(i)] = json[i].get<float>();
            }
            return true;
        }
        if (json.is_object()) {
            const char* keys[] = {"x", "y", "z"};
            for (int i = 0; i < 3; ++i) {
                auto it = json.find(keys[i]);
                if (it == json.end()) {
                    continue;
                }
                if (!it->is_number()) {
                    return Fail(std::string(what) + " holds a non-number");
                }
                out[i] = it->get<float>();
            }
            return true;
        }
        return Fail(std::string(what) + " must be an array or an object");
    }

    // `where` is the parent's path, empty for the root, so child b of root a is reported as /a/b.
    // On failure the node may be half filled and must be discarded.
    bool ReadNode(const nlohmann::json& json, TemplateNode& node, int depth, const std::string& where) {
        // The root has depth 0, so 65 levels fit.
        if (depth > kMaxDepth) {
            return Fail("nesting deeper than 64 at " + where);
        }
        if (++nodes > kMaxNodes) {
            return Fail("more than 100000 nodes");
        }
        if (!json.is_object()) {
            return Fail("node at " + where + " is not an object");
        }
        auto name = json.find("name");
        if (name == json.end() || !name->is_string()) {
            return Fail("node at " + where + " has no name");
        }
        node.name = name->get<std::string>();
        const std::string here = where + "/" + node.name;
        if (auto it = json.find("active"); it != json.end()) {
            if (!it->is_boolean()) {
                return Fail("active of " + here + " is not a boolean");
            }
            node.active = it->get<bool>();
        }
        if (auto it = json.find("tag"); it != json.end()) {
            if (!it->is_string()) {
                return Fail("tag of " + here + " is not a string");
            }
            node.tag = it->get<std::string>();
        }
        if (auto it = json.find("include"); it != json.end()) {
            if (!it->is_string()) {
                return Fail("include of " + here + " is not a string");
            }
            // Only the name is stored; the other template is not opened here.
            node.include = it->get<std::string>();
        }
        if (auto it = json.find("transform"); it != json.end()) {
            // Set before the contents are read, so an empty transform object still counts as
            // given.
            node.hasTransform = true;
            if (!it->is_object()) {
                return Fail("transform of " + here + " is not an object");
            }
            if (auto p = it->find("position"); p != it->end() && !ReadVector(*p, node.position, "position")) {
                return false;
            }
            if (auto r = it->find("rotation"); r != it->end()) {
                // A bare number turns about z alone: 90 gives (0, 0, 90).
                if (r->is_number()) {
                    node.eulerAngles.z = r->get<float>();
                } else if (!ReadVector(*r, node.eulerAngles, "rotation")) {
                    return false;
                }
            }
            if (auto s = it->find("scale"); s != it->end()) {
                // A bare number scales all three axes, unlike [2, 2], which leaves z at 1.
                if (s->is_number()) {
                    node.scale = glm::vec3(s->get<float>());
                } else if (!ReadVector(*s, node.scale, "scale")) {
                    return false;
                }
            }
        }
        if (auto it = json.find("rect"); it != json.end()) {
            // Kept as raw JSON; Scene::Build passes it on to the component registry.
            node.rect = *it;
        }
        if (auto it = json.find("components"); it != json.end()) {
            if (!it->is_array()) {
                return Fail("components of " + here + " is not an array");
            }
            for (const auto& entry : *it) {
                auto type = entry.is_object() ? entry.find("type") : entry.end();
                // The object test comes first, so the type is read only when there is an entry to
                // read it from.
                if (!entry.is_object() || type == entry.end() || !type->is_string()) {
                    return Fail("a component of " + here + " has no type");
                }
                // Missing settings become an empty object, so a factory can search them without a
                // special case.
                auto settings = entry.find("settings");
                node.components.push_back({type->get<std::string>(),
                                           settings == entry.end() ? nlohmann::json::object() : *settings});
            }
        }
        if (auto it = json.find("children"); it != json.end()) {
            if (!it->is_array()) {
                return Fail("children of " + here + " is not an array");
            }
            // Sized once before recursing, so the reference to each child stays valid while its
            // subtree is read.
            node.children.resize(it->size());
            for (size_t i = 0; i < it->size(); ++i) {
                if (!ReadNode((*it)[i], node.children[i], depth + 1, here)) {
                    return false;
                }
            }
        }
        return true;
    }
};

} // namespace

Result<ObjectTemplate> ParseObjectTemplate(const nlohmann::json& json, const std::string& path) {
    Parser parser{path, 0, {}};
    ObjectTemplate result;
    result.path = path;
    if (!parser.ReadNode(json, result.root, 0, "")) {
        log::Error("template {}: {}", path, parser.error);
        return engine::Fail(parser.error);
    }
    return result;
}

} // namespace engine
