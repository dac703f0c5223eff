#include "engine/ui/ListView.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Settings.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Bounds the items one list may hold, whatever a caller or a table says.
constexpr int kMaxItems = 100000;
} // namespace

std::unique_ptr<Component> ListView::FromSettings(const nlohmann::json& settings) {
    auto list = std::make_unique<ListView>();
    list->templatePath_ = ui::ReadString(settings, "template");
    list->horizontal = ui::ReadBool(settings, "horizontal", false);
    list->spacing = ui::ReadFloat(settings, "spacing", 0.0f);
    list->padding = ui::ReadFloat(settings, "padding", 0.0f);
    list->snap = ui::ReadBool(settings, "snap", false);
    return list;
}

ScrollRect* ListView::Scroll() const {
    return Owner() == nullptr ? nullptr : Owner()->GetComponent<ScrollRect>();
}

void ListView::OnAwake() {
    Prepare();
}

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
    SceneObject* item = content->Owner()->Find(templatePath_);
    if (item == nullptr || RectOf(item) == nullptr) {
        log::Error("list view on {}: item template \"{}\" not found", Owner()->Name(), templatePath_);
    } else {
        item->SetActive(false);
        template_ = item;
    }
    // Content and items grow from the start corner: top-left for a column, the same for a row.
    content->SetAnchorMin(horizontal ? glm::vec2(0.0f, 0.0f) : glm::vec2(0.0f, 1.0f));
    content->SetAnchorMax(horizontal ? glm::vec2(0.0f, 1.0f) : glm::vec2(1.0f, 1.0f));
    content->SetPivot({0.0f, 1.0f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    scroll->horizontal = horizontal;
    scroll->vertical = !horizontal;
    scroll->OnValueChanged().AddListener([this](glm::vec2) { Refresh(); });
    scroll->OnDragEnded().AddListener([this] {
        if (snap) {
            const int index = NearestIndex();
            ScrollToIndex(index);
            onSnapped_.Invoke(index);
        }
    });
}

float ListView::Stride() const {
    const SceneObject* item = template_.Get();
    const RectTransform* rect = RectOf(item);
    if (rect == nullptr) {
        return 0.0f;
    }
    return (horizontal ? rect->Width() : rect->Height()) + spacing;
}

float ListView::Offset() const {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll == nullptr ? nullptr : scroll->Content();
    if (content == nullptr) {
        return 0.0f;
    }
    const glm::vec2 position = content->AnchoredPosition();
    return horizontal ? -position.x : position.y;
}

void ListView::SetItemCount(int count, bool resetPosition) {
    Prepare();
    count_ = std::clamp(count, 0, kMaxItems);
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll == nullptr ? nullptr : scroll->Content();
    if (content == nullptr) {
        return;
    }
    const float length = std::max(0.0f, padding * 2.0f + static_cast<float>(count_) * Stride() - spacing);
    glm::vec2 size = content->SizeDelta();
    (horizontal ? size.x : size.y) = length;
    content->SetSizeDelta(size);
    if (resetPosition) {
        content->SetAnchoredPosition({0.0f, 0.0f});
    }
    scroll->Clamp();
    for (auto& [index, item] : shown_) {
        if (SceneObject* object = item.Get()) {
            object->SetActive(false);
            free_.push_back(item);
        }
    }
    shown_.clear();
    Refresh();
}

void ListView::Refresh() {
    ScrollRect* scroll = Scroll();
    const SceneObject* itemTemplate = template_.Get();
    const float stride = Stride();
    if (scroll == nullptr || scroll->Content() == nullptr || scroll->Viewport() == nullptr ||
        itemTemplate == nullptr || stride <= 0.0f) {
        return;
    }
    const float view = horizontal ? scroll->Viewport()->Width() : scroll->Viewport()->Height();
    const float offset = Offset();
    const int first = std::max(0, static_cast<int>(std::floor((offset - padding) / stride)));
    const int last = std::min(count_ - 1, static_cast<int>(std::floor((offset + view - padding) / stride)));
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->first < first || it->first > last || it->second.Get() == nullptr) {
            if (SceneObject* item = it->second.Get()) {
                item->SetActive(false);
                free_.push_back(it->second);
            }
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(free_, [](const Handle<SceneObject>& item) { return item.Get() == nullptr; });
    SceneObject* content = scroll->Content()->Owner();
    for (int index = first; index <= last; ++index) {
        if (shown_.count(index) != 0) {
            continue;
        }
        SceneObject* item = nullptr;
        if (!free_.empty()) {
            item = free_.back().Get();
            free_.pop_back();
        } else {
            item = content->OwnerScene().Instantiate(*itemTemplate, content);
        }
        item->SetActive(true);
        RectTransform* rect = RectOf(item);
        rect->SetAnchorMin({0.0f, 1.0f});
        rect->SetAnchorMax({0.0f, 1.0f});
        rect->SetPivot({0.0f, 1.0f});
        const float at = padding + static_cast<float>(index) * stride;
        rect->SetAnchoredPosition(horizontal ? glm::vec2(at, 0.0f) : glm::vec2(0.0f, -at));
        shown_[index] = item;
        if (onGetItem_) {
            onGetItem_(*item, index);
        }
    }
}

void ListView::RefreshAllShownItems() {
    if (!onGetItem_) {
        return;
    }
    for (auto& [index, item] : shown_) {
        if (SceneObject* object = item.Get()) {
            onGetItem_(*object, index);
        }
    }
}

void ListView::ScrollToIndex(int index) {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll == nullptr ? nullptr : scroll->Content();
    if (content == nullptr || count_ == 0) {
        return;
    }
    const float at = static_cast<float>(std::clamp(index, 0, count_ - 1)) * Stride();
    content->SetAnchoredPosition(horizontal ? glm::vec2(-at, 0.0f) : glm::vec2(0.0f, at));
    scroll->Clamp();
    Refresh();
}

int ListView::NearestIndex() const {
    const float stride = Stride();
    if (stride <= 0.0f || count_ == 0) {
        return 0;
    }
    return std::clamp(static_cast<int>(std::lround(Offset() / stride)), 0, count_ - 1);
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
