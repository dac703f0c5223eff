#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UiEvent.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ScrollRect;
class SceneObject;

// A long list shown through a scroll rect with only the visible items alive: items scrolled out
// are recycled for the ones scrolled in. Items are copies of a template child of the content,
// laid out in a column (or a row), each filled in by the item callback.
class ListView : public ComponentOf<ListView> {
public:
    using ItemCallback = std::function<void(SceneObject& item, int index)>;

    ListView() = default;
    // A copy keeps the settings; it finds its own template and items when it wakes.
    ListView(const ListView& other)
        : ComponentOf<ListView>(other), horizontal(other.horizontal), spacing(other.spacing),
          padding(other.padding), snap(other.snap), templatePath_(other.templatePath_) {}

    // Settings: {"template": path below the content, "horizontal", "spacing", "padding", "snap"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    void SetOnGetItem(ItemCallback callback) { onGetItem_ = std::move(callback); }
    // Sets how many items the list has; with `resetPosition` it scrolls back to the first.
    void SetItemCount(int count, bool resetPosition = true);
    int ItemCount() const { return count_; }
    // Fills every shown item again.
    void RefreshAllShownItems();
    // Scrolls so the item is at the start of the view, as far as the edges allow.
    void ScrollToIndex(int index);
    // The index nearest the start of the view.
    int NearestIndex() const;
    SceneObject* ShownItem(int index) const;
    std::vector<int> ShownIndices() const;
    // Items made so far, shown or waiting for reuse.
    int CreatedCount() const { return static_cast<int>(shown_.size() + free_.size()); }
    // After a drag with snapping on, the index the list settled at.
    UiEvent<int>& OnSnapped() { return onSnapped_; }

    bool horizontal = false;
    float spacing = 0.0f;
    float padding = 0.0f;
    bool snap = false;

    void OnAwake() override;

private:
    ScrollRect* Scroll() const;
    float Stride() const;
    // Scrolled distance from the start, in canvas units.
    float Offset() const;
    void Refresh();
    void Prepare();

    std::string templatePath_;
    Handle<SceneObject> template_;
    ItemCallback onGetItem_;
    int count_ = 0;
    std::map<int, Handle<SceneObject>> shown_;
    std::vector<Handle<SceneObject>> free_;
    bool prepared_ = false;
    UiEvent<int> onSnapped_;
};

} // namespace engine
