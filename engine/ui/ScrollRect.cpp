#include "engine/ui/ScrollRect.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Settings.h"

#include <algorithm>

namespace engine {

std::unique_ptr<Component> ScrollRect::FromSettings(const nlohmann::json& settings) {
    auto scroll = std::make_unique<ScrollRect>();
    scroll->contentPath_ = ui::ReadString(settings, "content");
    scroll->viewportPath_ = ui::ReadString(settings, "viewport");
    scroll->horizontal = ui::ReadBool(settings, "horizontal", false);
    scroll->vertical = ui::ReadBool(settings, "vertical", true);
    return scroll;
}

RectTransform* ScrollRect::Content() const {
    return Owner() == nullptr || contentPath_.empty() ? nullptr : RectOf(Owner()->Find(contentPath_));
}

RectTransform* ScrollRect::Viewport() const {
    if (Owner() == nullptr) {
        return nullptr;
    }
    return viewportPath_.empty() ? RectOf(Owner()) : RectOf(Owner()->Find(viewportPath_));
}

UiRect ScrollRect::ContentInViewport() const {
    RectTransform* content = Content();
    RectTransform* viewport = Viewport();
    if (content == nullptr || viewport == nullptr) {
        return {};
    }
    const glm::vec2 lo =
        glm::vec2(viewport->Owner()->InverseTransformPoint(glm::vec3(content->WorldMin(), 0.0f)));
    const glm::vec2 hi =
        glm::vec2(viewport->Owner()->InverseTransformPoint(glm::vec3(content->WorldMax(), 0.0f)));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 ScrollRect::NormalizedPosition() const {
    const RectTransform* viewport = Viewport();
    if (viewport == nullptr || Content() == nullptr) {
        return {0.0f, 1.0f};
    }
    const UiRect view = viewport->Rect();
    const UiRect content = ContentInViewport();
    const float rangeX = content.width - view.width;
    const float rangeY = content.height - view.height;
    return {rangeX <= 0.0f ? 0.0f : (view.x - content.x) / rangeX,
            rangeY <= 0.0f ? 1.0f : (view.y - content.y) / rangeY};
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    const RectTransform* viewport = Viewport();
    if (viewport == nullptr || Content() == nullptr) {
        return;
    }
    const UiRect view = viewport->Rect();
    const UiRect content = ContentInViewport();
    const glm::vec2 range{std::max(0.0f, content.width - view.width),
                          std::max(0.0f, content.height - view.height)};
    const glm::vec2 wanted =
        glm::vec2(view.x, view.y) - glm::clamp(position, glm::vec2(0.0f), glm::vec2(1.0f)) * range;
    Scroll(wanted - content.Min());
}

void ScrollRect::Scroll(glm::vec2 delta) {
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    if (!horizontal) {
        delta.x = 0.0f;
    }
    if (!vertical) {
        delta.y = 0.0f;
    }
    const glm::vec2 before = content->AnchoredPosition();
    content->SetAnchoredPosition(before + delta);
    Clamp();
    if (content->AnchoredPosition() != before) {
        onValueChanged_.Invoke(NormalizedPosition());
    }
}

void ScrollRect::Clamp() {
    RectTransform* content = Content();
    const RectTransform* viewport = Viewport();
    if (content == nullptr || viewport == nullptr) {
        return;
    }
    const UiRect view = viewport->Rect();
    const UiRect box = ContentInViewport();
    glm::vec2 shift{0.0f};
    // Smaller content sits at the top-left; larger content may not leave a gap at either edge.
    if (box.width <= view.width) {
        shift.x = view.x - box.x;
    } else if (box.x > view.x) {
        shift.x = view.x - box.x;
    } else if (box.x + box.width < view.x + view.width) {
        shift.x = view.x + view.width - (box.x + box.width);
    }
    if (box.height <= view.height) {
        shift.y = view.y + view.height - (box.y + box.height);
    } else if (box.y > view.y) {
        shift.y = view.y - box.y;
    } else if (box.y + box.height < view.y + view.height) {
        shift.y = view.y + view.height - (box.y + box.height);
    }
    if (shift != glm::vec2(0.0f)) {
        content->SetAnchoredPosition(content->AnchoredPosition() + shift);
    }
}

float ScrollRect::UnitsPerPixel() const {
    Canvas* canvas = nullptr;
    for (SceneObject* at = Owner(); at != nullptr && canvas == nullptr; at = at->Parent()) {
        canvas = at->GetComponent<Canvas>();
    }
    Camera* camera = canvas == nullptr ? nullptr : canvas->RenderCamera();
    if (camera == nullptr || camera->PixelHeight() <= 0.0f) {
        return 1.0f;
    }
    return camera->Size() * 2.0f / camera->PixelHeight();
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    Scroll(data.delta * UnitsPerPixel());
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
    onDragEnded_.Invoke();
}

} // namespace engine
