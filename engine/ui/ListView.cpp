/*
 * Shows a long list through a scroll rect while keeping objects alive only for the items in view.
 * A refresh turns the scroll offset into an index range, recycles items that left it, asks the
 * provider for missing ones, measures those and places everything shown. The measured sizes feed a
 * table of start positions that also drives the content length, scrolling to an index and
 * snapping. Scroll events and changes of the view's size set off refreshes, while Tick runs the
 * snap glide. Nothing is shown until Prepare has found the content.
 */
#include "engine/ui/ListView.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Settings.h"
#include "engine/ui/UiSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Bounds the items one list may hold, whatever a caller or a table says.
constexpr int kMaxItems = 100000;
// A released snapping list glides on until it is slower than this (canvas units per second).
constexpr float kSnapSpeed = 200.0f;
// Share of the way left to its item a snap glide covers per second, and when it has arrived.
constexpr float kSnapRate = 12.0f;
// Also the most a released list may still hang over its edge when a glide starts.
constexpr float kSnapArrived = 0.5f;
// Items that change size as they are shown make the list lay itself out again; this bounds it.
constexpr int kMeasurePasses = 4;
} // namespace

std::unique_ptr<Component> ListView::FromSettings(const nlohmann::json& settings) {
    auto list = std::make_unique<ListView>();
    if (const auto it = settings.find("templates"); it != settings.end() && it->is_array()) {
        for (const auto& name : *it) {
            if (name.is_string()) {
                list->templateNames_.push_back(name.get<std::string>());
            }
        }
    }
    const std::string single = ui::ReadString(settings, "template");
    if (!single.empty()) {
        // The single name goes to the front because SetItemCount takes the first template's size
        // as its guess for unmeasured items.
        list->templateNames_.insert(list->templateNames_.begin(), single);
    }
    list->horizontal = ui::ReadBool(settings, "horizontal", false);
    list->spacing = ui::ReadFloat(settings, "spacing", 0.0f);
    list->padding = ui::ReadFloat(settings, "padding", 0.0f);
    list->snap = ui::ReadBool(settings, "snap", false);
    list->snapCenter = std::clamp(ui::ReadFloat(settings, "snapCenter", 0.5f), 0.0f, 1.0f);
    return list;
}

ScrollRect* ListView::Scroll() const {
    return Owner() == nullptr ? nullptr : Owner()->GetComponent<ScrollRect>();
}

void ListView::OnAwake() {
    Prepare();
}

// Does its work once. Without scroll content prepared_ stays false, so a later NewItem or
// SetItemCount tries again; a template missing on the successful run is logged and not looked up
// again.
void ListView::Prepare() {
    if (prepared_) {
        return;
    }
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll == nullptr ? nullptr : scroll->Content();
    if (content == nullptr) {
        log::Error("list view on {}: needs a scroll rect with content",
                   Owner() == nullptr ? "" : Owner()->Name());
        return;
    }
    prepared_ = true;
    for (const std::string& name : templateNames_) {
        SceneObject* item = content->Owner()->Find(name);
        if (item == nullptr || RectOf(item) == nullptr) {
            log::Error("list view on {}: item template \"{}\" not found", Owner()->Name(), name);
            continue;
        }
        item->SetActive(false);
        templates_[name] = item;
    }
    // Content and items grow from the start corner: top-left for a column, the same for a row.
    content->SetAnchorMin(horizontal ? glm::vec2(0.0f, 0.0f) : glm::vec2(0.0f, 1.0f));
    // The anchors meet along the list and stretch across it, so sizeDelta along the list is the
    // content length itself, as ResizeContent expects.
    content->SetAnchorMax(horizontal ? glm::vec2(0.0f, 1.0f) : glm::vec2(1.0f, 1.0f));
    content->SetPivot({0.0f, 1.0f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    scroll->horizontal = horizontal;
    scroll->vertical = !horizontal;
    const LifeToken token = lifetime_.Token();
    scroll->OnValueChanged().AddListener([this](glm::vec2) { Refresh(); }, token);
    scroll->OnDragBegan().AddListener(
        [this] {
            snapping_ = false;
            snapPending_ = false;
        },
        token);
    // Only asks for a snap; Tick starts it once the released list has slowed down.
    scroll->OnDragEnded().AddListener([this] { snapPending_ = snap; }, token);
}

void ListView::Init(int count, ItemProvider provider) {
    // Stored before the count is set, because SetItemCount refreshes at once and calls the
    // provider.
    provider_ = std::move(provider);
    SetItemCount(count, true);
}

// Reuses a recycled copy before instantiating a new one, so the provider may get an item still
// filled for the index it showed before.
SceneObject* ListView::NewItem(std::string_view templateName) {
    Prepare();
    auto found = templates_.find(templateName);
    ScrollRect* scroll = Scroll();
    if (found == templates_.end() || found->second.Get() == nullptr || scroll == nullptr) {
        log::Error("list view on {}: no item template \"{}\"", Owner() == nullptr ? "" : Owner()->Name(),
                   templateName);
        return nullptr;
    }
    auto& pool = free_[found->first];
    while (!pool.empty()) {
        SceneObject* item = pool.back().Get();
        pool.pop_back();
        if (item != nullptr && !item->Destroying()) {
            item->SetActive(true);
            return item;
        }
    }
    SceneObject* content = scroll->Content()->Owner();
    SceneObject* item = content->OwnerScene().Instantiate(*found->second.Get(), content);
    item->SetActive(true);
    auto* marker = item->GetComponent<ListViewItem>();
    if (marker == nullptr) {
        marker = item->AddComponent<ListViewItem>();
    }
    // Recycle reads this name to return the item to the right pool.
    marker->templateName_ = found->first;
    return item;
}

void ListView::Recycle(SceneObject* item) {
    if (item == nullptr) {
        return;
    }
    item->SetActive(false);
    if (auto* marker = item->GetComponent<ListViewItem>()) {
        marker->index_ = -1;
        free_[marker->templateName_].push_back(item);
    }
}

float ListView::SizeOf(const SceneObject& item) const {
    const RectTransform* rect = RectOf(&item);
    return rect == nullptr ? 0.0f : (horizontal ? rect->Width() : rect->Height());
}

void ListView::SetItemCount(int count, bool resetPosition) {
    Prepare();
    count_ = std::clamp(count, 0, kMaxItems);
    // Unmeasured items are taken to be as long as the first template.
    float guess = 0.0f;
    if (!templateNames_.empty()) {
        if (auto it = templates_.find(templateNames_.front()); it != templates_.end() && it->second.Get()) {
            guess = SizeOf(*it->second.Get());
        }
    }
    // Only added indices get the guess; measured sizes are kept. With sizes {30, 40} and a guess
    // of 50, growing to 3 items gives {30, 40, 50}.
    sizes_.resize(static_cast<size_t>(count_), guess);
    startsDirty_ = true;
    for (auto& [index, item] : shown_) {
        Recycle(item.Get());
    }
    shown_.clear();
    ScrollRect* scroll = Scroll();
    if (scroll == nullptr || scroll->Content() == nullptr) {
        return;
    }
    ResizeContent();
    if (resetPosition) {
        scroll->StopMovement();
        scroll->Content()->SetAnchoredPosition({0.0f, 0.0f});
    }
    snapping_ = false;
    scroll->Clamp();
    Refresh();
}

// Rebuilds the table only when startsDirty_ is set, so code that changes sizes_ must set it. The
// table has one entry more than there are items: padding 10, spacing 5 and sizes 100 and 50 give
// 10, 115 and 170, the last being where a further item would start.
void ListView::UpdateStarts() const {
    if (!startsDirty_) {
        return;
    }
    starts_.resize(sizes_.size() + 1);
    float at = padding;
    for (size_t i = 0; i < sizes_.size(); ++i) {
        starts_[i] = at;
        at += sizes_[i] + spacing;
    }
    starts_[sizes_.size()] = at;
    startsDirty_ = false;
}

float ListView::ItemStart(int index) const {
    if (index < 0 || index >= count_) {
        return 0.0f;
    }
    UpdateStarts();
    return starts_[static_cast<size_t>(index)];
}

float ListView::ItemSize(int index) const {
    return index < 0 || index >= count_ ? 0.0f : sizes_[static_cast<size_t>(index)];
}

void ListView::ResizeContent() {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll == nullptr ? nullptr : scroll->Content();
    if (content == nullptr) {
        return;
    }
    UpdateStarts();
    // Swaps the spacing after the last item for the end padding: starts ending in 170, with
    // spacing 5 and padding 10, give 175.
    const float length = count_ == 0 ? 0.0f : starts_.back() - spacing + padding;
    glm::vec2 size = content->SizeDelta();
    (horizontal ? size.x : size.y) = std::max(0.0f, length);
    content->SetSizeDelta(size);
}

float ListView::Offset() const {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll == nullptr ? nullptr : scroll->Content();
    if (content == nullptr) {
        return 0.0f;
    }
    const glm::vec2 position = content->AnchoredPosition();
    // A column scrolls by moving its content up (positive y), a row by moving it left (negative
    // x); either way the offset grows further into the list.
    return horizontal ? -position.x : position.y;
}

float ListView::ViewLength() const {
    ScrollRect* scroll = Scroll();
    const RectTransform* viewport = scroll == nullptr ? nullptr : scroll->Viewport();
    return viewport == nullptr ? 0.0f : (horizontal ? viewport->Width() : viewport->Height());
}

// Repeats because a newly measured size shifts the items after it and can bring more into view.
// With no spacing or padding, a view of 200 and a guess of 50, items 0 to 3 come first; if they
// measure 20 each, the next pass adds 4 to 6.
void ListView::Refresh() {
    // Moving the content can raise the value-changed event, whose listener calls back here;
    // refreshing_ turns such nested calls away.
    if (refreshing_ || !prepared_) {
        return;
    }
    refreshing_ = true;
    for (int pass = 0; pass < kMeasurePasses && ShowVisible(); ++pass) {
        ResizeContent();
        if (ScrollRect* scroll = Scroll()) {
            scroll->Clamp();
        }
    }
    refreshing_ = false;
}

bool ListView::ShowVisible() {
    ScrollRect* scroll = Scroll();
    if (scroll == nullptr || scroll->Content() == nullptr || scroll->Viewport() == nullptr) {
        return false;
    }
    UpdateStarts();
    const float offset = Offset();
    const float view = ViewLength();
    // The first item ending past the view's start, through the last starting before its end.
    const auto firstEnd = std::upper_bound(starts_.begin() + 1, starts_.end(), offset);
    // starts_[i + 1] stands in for the end of item i, so the spacing after an item counts as part
    // of it. With starts 0, 50, 100 and an offset of 60, the first entry beyond is 100 at position
    // 2, giving item 1.
    int first = static_cast<int>(firstEnd - starts_.begin()) - 1;
    first = std::clamp(first, 0, std::max(0, count_ - 1));
    const auto lastStart = std::lower_bound(starts_.begin(), starts_.end() - 1, offset + view);
    // For an empty list this is -1 while first is 0, so nothing is shown.
    const int last = std::min(count_ - 1, static_cast<int>(lastStart - starts_.begin()) - 1);
    // Items out of range go back first, so the provider can reuse them for the new indices below.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->first < first || it->first > last || it->second.Get() == nullptr) {
            Recycle(it->second.Get());
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    bool resized = false;
    for (int index = first; index <= last && provider_; ++index) {
        if (shown_.count(index) != 0) {
            continue;
        }
        SceneObject* item = provider_(*this, index);
        if (item == nullptr) {
            // Left out of shown_, so the provider is asked again on the next pass while the index
            // is in range.
            continue;
        }
        if (auto* marker = item->GetComponent<ListViewItem>()) {
            marker->index_ = index;
        }
        shown_[index] = item;
        RebuildLayout(*item);
        const float size = SizeOf(*item);
        // The tolerance keeps float noise from causing another pass.
        if (std::abs(size - sizes_[static_cast<size_t>(index)]) > 1e-3f) {
            sizes_[static_cast<size_t>(index)] = size;
            startsDirty_ = true;
            resized = true;
        }
    }
    UpdateStarts();
    for (auto& [index, handle] : shown_) {
        RectTransform* rect = RectOf(handle.Get());
        if (rect == nullptr) {
            continue;
        }
        // Pins the item to the content's top-left corner whatever anchors its template has, so its
        // start can be written directly as a position.
        rect->SetAnchorMin({0.0f, 1.0f});
        rect->SetAnchorMax({0.0f, 1.0f});
        rect->SetPivot({0.0f, 1.0f});
        const float at = starts_[static_cast<size_t>(index)];
        rect->SetAnchoredPosition(horizontal ? glm::vec2(at, 0.0f) : glm::vec2(0.0f, -at));
    }
    return resized;
}

void ListView::RefreshAllShownItems() {
    // A copy, since RefreshItem erases from shown_ and Refresh adds to it.
    std::vector<int> indices = ShownIndices();
    for (int index : indices) {
        RefreshItem(index);
    }
}

// Drops the item so that Refresh finds its index missing and asks the provider again. An index
// that is not shown needs nothing, as it is filled when it comes into view.
void ListView::RefreshItem(int index) {
    auto it = shown_.find(index);
    if (it == shown_.end()) {
        return;
    }
    Recycle(it->second.Get());
    shown_.erase(it);
    Refresh();
}

void ListView::MoveTo(float offset) {
    ScrollRect* scroll = Scroll();
    if (scroll == nullptr) {
        return;
    }
    scroll->SetContentPosition(horizontal ? glm::vec2(-offset, 0.0f) : glm::vec2(0.0f, offset));
}

void ListView::ScrollToIndex(int index, float offset) {
    ScrollRect* scroll = Scroll();
    if (scroll == nullptr || scroll->Content() == nullptr || count_ == 0) {
        return;
    }
    scroll->StopMovement();
    snapping_ = false;
    MoveTo(ItemStart(std::clamp(index, 0, count_ - 1)) - offset);
    scroll->Clamp();
    Refresh();
}

float ListView::DistanceToSnapCenter(int index) const {
    if (index < 0 || index >= count_) {
        return 0.0f;
    }
    // An item starting at 300 with size 100 has its centre at 350; an offset of 200, a view of 400
    // and snapCenter 0.5 put the snap point at 400, giving -50.
    return ItemStart(index) + ItemSize(index) * 0.5f - (Offset() + ViewLength() * snapCenter);
}

// A binary search finds the item whose slot holds the point, then that item is weighed against the
// one after it. An empty list gives 0.
int ListView::NearestIndex() const {
    if (count_ == 0) {
        return 0;
    }
    UpdateStarts();
    const float point = Offset() + (snap ? ViewLength() * snapCenter : 0.0f);
    const auto after = std::upper_bound(starts_.begin() + 1, starts_.end(), point);
    int index = std::clamp(static_cast<int>(after - starts_.begin()) - 1, 0, count_ - 1);
    if (!snap) {
        // The item more than half in view at the start.
        if (index + 1 < count_ && point - ItemStart(index) > ItemSize(index) * 0.5f) {
            ++index;
        }
        return index;
    }
    if (index + 1 < count_ &&
        std::abs(DistanceToSnapCenter(index + 1)) < std::abs(DistanceToSnapCenter(index))) {
        ++index;
    }
    return index;
}

// The offset at which DistanceToSnapCenter would be 0; it can lie outside the scroll range, so
// Tick clamps it.
float ListView::OffsetCentring(int index) const {
    return ItemStart(index) + ItemSize(index) * 0.5f - ViewLength() * snapCenter;
}

// Only records the target: Tick does the moving, and only while snap is on.
void ListView::SnapTo(int index) {
    ScrollRect* scroll = Scroll();
    if (scroll == nullptr || count_ == 0) {
        return;
    }
    scroll->StopMovement();
    snapPending_ = false;
    snapping_ = true;
    snapTarget_ = std::clamp(index, 0, count_ - 1);
}

void ListView::Tick(float) {
    ScrollRect* scroll = Scroll();
    if (!prepared_ || scroll == nullptr || scroll->Viewport() == nullptr) {
        return;
    }
    const glm::vec2 view = scroll->Viewport()->Size();
    if (view != viewSize_) {
        viewSize_ = view;
        scroll->Clamp();
        Refresh();
    }
    if (!snap || count_ == 0) {
        return;
    }
    const int nearest = NearestIndex();
    if (nearest != reportedTarget_) {
        reportedTarget_ = nearest;
        onSnapTargetChanged_.Invoke(nearest);
    }
    if (scroll->Dragging()) {
        return;
    }
    const glm::vec2 speed = scroll->Velocity();
    // The glide waits until the released list is slow and any overshoot past its edge has settled.
    if (snapPending_ && std::abs(horizontal ? speed.x : speed.y) < kSnapSpeed &&
        glm::length(scroll->EdgeOffset()) < kSnapArrived) {
        SnapTo(nearest);
    }
    if (!snapping_) {
        return;
    }
    scroll->StopMovement();
    const float dt = Time::UnscaledDeltaTime();
    const float from = Offset();
    // Where the edges let the item go, which for the first and last items may fall short of the centre.
    MoveTo(OffsetCentring(snapTarget_));
    scroll->Clamp();
    const float to = Offset();
    // The jump only served to read the reachable offset, so the content goes back before the real
    // step.
    MoveTo(from);
    const float left = to - from;
    if (std::abs(left) <= kSnapArrived) {
        MoveTo(to);
        // Cleared before the event, so a listener can call SnapTo to start another glide.
        snapping_ = false;
        onSnapped_.Invoke(snapTarget_);
        return;
    }
    // With 100 left and a dt of 1/60 the share is 12/60 = 0.2, so this step moves 20 and the next
    // 16. The cap at 1 keeps frames longer than 1/12 s from overshooting.
    MoveTo(from + left * std::min(1.0f, dt * kSnapRate));
}

// Pooled handles whose object is gone still count until NewItem pops them.
int ListView::CreatedCount() const {
    size_t count = shown_.size();
    for (const auto& [name, pool] : free_) {
        count += pool.size();
    }
    return static_cast<int>(count);
}

SceneObject* ListView::ShownItem(int index) const {
    auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second.Get();
}

std::vector<int> ListView::ShownIndices() const {
    std::vector<int> indices;
    for (const auto& [index, item] : shown_) {
        indices.push_back(index);
    }
    return indices;
}

} // namespace engine
