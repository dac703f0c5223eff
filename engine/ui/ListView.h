#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Ticker.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UiEvent.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ScrollRect;
class SceneObject;

// Marks an object a list view made: the template it is a copy of and the index it shows.
class ListViewItem : public ComponentOf<ListViewItem> {
public:
    const std::string& TemplateName() const { return templateName_; }
    int Index() const { return index_; }

private:
    friend class ListView;
    std::string templateName_;
    int index_ = -1;
};

// A long list shown through a scroll rect with only the visible items alive: items scrolled out
// are kept for the next item of the same template. Items are copies of named template children
// of the content, laid out in a column (or a row); each may have its own size, measured once it
// is filled. With snapping on, a released list glides until the item nearest the snap point is
// centred on it.
class ListView : public ComponentOf<ListView>, public Ticking {
public:
    // Fills the item shown at `index`: takes one from NewItem, sets it up and returns it; null
    // leaves the place empty.
    using ItemProvider = std::function<SceneObject*(ListView& list, int index)>;

    ListView() = default;
    // A copy keeps the settings; it finds its own templates and items when it wakes.
    ListView(const ListView& other)
        : ComponentOf<ListView>(other), Ticking(other), horizontal(other.horizontal), spacing(other.spacing),
          padding(other.padding), snap(other.snap), snapCenter(other.snapCenter),
          templateNames_(other.templateNames_) {}

    // Settings: {"templates": [names of children of the content], or "template": one name,
    // "horizontal", "spacing", "padding", "snap", "snapCenter": the snap point as a fraction of the
    // view from its start}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    void Init(int count, ItemProvider provider);
    // An item copied from the named template, for the provider to fill; null for an unknown name.
    SceneObject* NewItem(std::string_view templateName);
    // Sets how many items the list has; with `resetPosition` it scrolls back to the first.
    void SetItemCount(int count, bool resetPosition = true);
    int ItemCount() const { return count_; }
    // Fills every shown item again, and measures them again.
    void RefreshAllShownItems();
    // Fills one shown item again, e.g. after its size changed.
    void RefreshItem(int index);
    // Scrolls so the item's start lies `offset` units from the start of the view, as far as the
    // edges allow.
    void ScrollToIndex(int index, float offset = 0.0f);
    // The item nearest the snap point with snapping on, else the one at the start of the view.
    int NearestIndex() const;
    SceneObject* ShownItem(int index) const;
    std::vector<int> ShownIndices() const;
    // Items made so far, shown or waiting for reuse.
    int CreatedCount() const;
    // Where an item starts along the list and how long it is, in canvas units.
    float ItemStart(int index) const;
    float ItemSize(int index) const;

    // From the snap point to the item's centre along the list (positive further on).
    float DistanceToSnapCenter(int index) const;
    // Glides until the item is centred on the snap point.
    void SnapTo(int index);
    // The item nearest the snap point changed, during a drag too.
    UiEvent<int>& OnSnapTargetChanged() { return onSnapTargetChanged_; }
    // A snap glide arrived at its item.
    UiEvent<int>& OnSnapped() { return onSnapped_; }
    ScrollRect* Scroll() const;

    bool horizontal = false;
    float spacing = 0.0f;
    float padding = 0.0f;
    bool snap = false;
    float snapCenter = 0.5f;

    void OnAwake() override;
    void Tick(float dt) override;
    void OnEnable() override { StartTicking(); }
    void OnDisable() override { StopTicking(); }

private:
    // Scrolled distance from the start, in canvas units, and the view's length.
    float Offset() const;
    float ViewLength() const;
    void Prepare();
    void Refresh();
    // Shows the items in view; true when one turned out a different size than assumed.
    bool ShowVisible();
    void Recycle(SceneObject* item);
    void UpdateStarts() const;
    void ResizeContent();
    float SizeOf(const SceneObject& item) const;
    float OffsetCentring(int index) const;
    void MoveTo(float offset);

    Lifetime lifetime_;
    std::vector<std::string> templateNames_;
    std::map<std::string, Handle<SceneObject>, std::less<>> templates_;
    std::map<std::string, std::vector<Handle<SceneObject>>, std::less<>> free_;
    ItemProvider provider_;
    int count_ = 0;
    std::vector<float> sizes_;
    mutable std::vector<float> starts_;
    mutable bool startsDirty_ = true;
    std::map<int, Handle<SceneObject>> shown_;
    bool prepared_ = false;
    bool refreshing_ = false;
    glm::vec2 viewSize_{0.0f};
    // Snapping: the target last reported, a glide waiting for the release to slow, the glide.
    int reportedTarget_ = -1;
    bool snapPending_ = false;
    bool snapping_ = false;
    int snapTarget_ = 0;
    UiEvent<int> onSnapTargetChanged_;
    UiEvent<int> onSnapped_;
};

} // namespace engine
