/*
 * Keeps a shared list of enabled canvases and derives from it which of them draw, in what order
 * and through which camera. OnEnable and OnDisable maintain the list; InDrawOrder filters it,
 * pairs each canvas with its effective order and its path of sibling indices, and sorts. Order and
 * parent are found by climbing the tree at call time, so they follow reparenting, while the camera
 * is remembered on the root canvas. The scaler turns a screen size into canvas units, and groups
 * are read by climbing from an object.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Settings.h"
#include "engine/view/Camera.h"

#include <algorithm>

namespace engine {

namespace {
// The pointers do not own their canvases, so each one has to be taken out again before its canvas
// dies; OnDestroy sees to that.
std::vector<Canvas*>& Registered() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Sibling indices from the scene root down: comparing them gives hierarchy order.
std::vector<int> HierarchyKey(const SceneObject* object) {
    std::vector<int> key;
    for (const SceneObject* at = object; at != nullptr; at = at->Parent()) {
        if (at->Parent() != nullptr) {
            key.push_back(at->SiblingIndex());
            continue;
        }
        // A root object has no parent to number it, so its place in the scene's root list opens
        // the key: the fourth child of the first child of the third root gets {2, 0, 3}.
        const auto& roots = at->OwnerScene().Roots();
        auto it =
            std::find_if(roots.begin(), roots.end(), [at](const auto& root) { return root.get() == at; });
        key.push_back(static_cast<int>(it - roots.begin()));
    }
    std::reverse(key.begin(), key.end());
    return key;
}
} // namespace

std::unique_ptr<Component> Canvas::FromSettings(const nlohmann::json& settings) {
    auto canvas = std::make_unique<Canvas>();
    canvas->sortingOrder_ = ui::ReadInt(settings, "sortingOrder", 0);
    canvas->overrideSorting_ = ui::ReadBool(settings, "overrideSorting", false);
    return canvas;
}

Canvas* Canvas::ParentCanvas() const {
    if (Owner() == nullptr) {
        return nullptr;
    }
    for (SceneObject* at = Owner()->Parent(); at != nullptr; at = at->Parent()) {
        if (auto* canvas = at->GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

bool Canvas::IsRoot() const {
    return ParentCanvas() == nullptr;
}

Canvas* Canvas::RootCanvas() {
    Canvas* canvas = this;
    while (Canvas* parent = canvas->ParentCanvas()) {
        canvas = parent;
    }
    return canvas;
}

// Climbs until a canvas overrides or has no parent: under a root of order 5, a nested override of
// 20 also gives 20 to a plain canvas inside it, whatever that one's own order says.
int Canvas::EffectiveOrder() const {
    const Canvas* parent = ParentCanvas();
    if (parent == nullptr || overrideSorting_) {
        return sortingOrder_;
    }
    return parent->EffectiveOrder();
}

Camera* Canvas::RenderCamera() {
    Canvas* root = RootCanvas();
    if (root != this) {
        return root->RenderCamera();
    }
    // While the handle yields nothing the search runs again on each call, so a camera added later
    // is still found.
    if (Camera* known = camera_.Get()) {
        return known;
    }
    if (Owner() == nullptr) {
        return nullptr;
    }
    Camera* found = Owner()->Root()->GetComponentInChildren<Camera>(true);
    camera_ = Handle<Camera>(found);
    return found;
}

void Canvas::OnEnable() {
    // The flag keeps a repeated enable from listing the canvas twice, which would put it twice in
    // the draw order.
    if (!registered_) {
        Registered().push_back(this);
        registered_ = true;
    }
}

void Canvas::OnDisable() {
    if (registered_) {
        auto& list = Registered();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        registered_ = false;
    }
}

void Canvas::OnDestroy() {
    OnDisable();
}

std::vector<Canvas*> Canvas::InDrawOrder() {
    struct Entry {
        Canvas* canvas;
        int order;
        std::vector<int> key;
    };
    std::vector<Entry> entries;
    for (Canvas* canvas : Registered()) {
        if (canvas->Owner() != nullptr && canvas->Owner()->ActiveInHierarchy() &&
            !canvas->Owner()->Destroying()) {
            entries.push_back({canvas, canvas->EffectiveOrder(), HierarchyKey(canvas->Owner())});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order) {
            return a.order < b.order;
        }
        // Vectors compare element by element and a prefix comes first, so a parent {0, 1} precedes
        // its child {0, 1, 0}, and both precede {0, 2}.
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (const Entry& entry : entries) {
        out.push_back(entry.canvas);
    }
    return out;
}

std::unique_ptr<Component> CanvasScaler::FromSettings(const nlohmann::json& settings) {
    auto scaler = std::make_unique<CanvasScaler>();
    scaler->reference_ = ui::ReadVec2(settings, "referenceResolution", scaler->reference_);
    scaler->match_ = std::clamp(ui::ReadFloat(settings, "matchWidthOrHeight", 0.0f), 0.0f, 1.0f);
    return scaler;
}

glm::vec2 CanvasScaler::CanvasSize(glm::vec2 screen) const {
    // The logarithms below need positive ratios, so a screen or reference without area falls back
    // to the reference size.
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference_.x <= 0.0f || reference_.y <= 0.0f) {
        return reference_;
    }
    // Blend the two scale factors in log space, as a match slider should.
    const float byWidth = std::log2(screen.x / reference_.x);
    const float byHeight = std::log2(screen.y / reference_.y);
    // With reference 720x1280, screen 1440x1280 and match 0.5, the logs are 1 and 0, the scale is
    // 2^0.5, about 1.41, and the canvas is about 1018x905.
    const float scale = std::exp2(byWidth + (byHeight - byWidth) * match_);
    return screen / scale;
}

std::unique_ptr<Component> CanvasGroup::FromSettings(const nlohmann::json& settings) {
    auto group = std::make_unique<CanvasGroup>();
    group->alpha = std::clamp(ui::ReadFloat(settings, "alpha", 1.0f), 0.0f, 1.0f);
    group->blocksRaycasts = ui::ReadBool(settings, "blocksRaycasts", true);
    group->interactable = ui::ReadBool(settings, "interactable", true);
    return group;
}

// The object's own group counts too. One group that is off decides the result, and a null object
// or a chain without groups gives true.
bool GroupsInteractable(const SceneObject* object) {
    for (const SceneObject* at = object; at != nullptr; at = at->Parent()) {
        if (const auto* group = at->GetComponent<CanvasGroup>(); group != nullptr && !group->interactable) {
            return false;
        }
    }
    return true;
}

} // namespace engine
