/*
 * Gathers input into per-frame lists and flags, which BeginFrame empties, and into held state that
 * lasts across frames: down_ for pointers, held_ for keys. Pointer and key pushes are checked
 * against the held state first, so repeated or unmatched ones change nothing. BeginFrame has to
 * come before a frame's pushes, or it wipes them.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

Input& Input::Instance() {
    static Input input;
    return input;
}

void Input::BeginFrame() {
    pointerEvents_.clear();
    wheelEvents_.clear();
    typed_.clear();
    pressed_.fill(false);
    released_.fill(false);
}

void Input::PushPointer(PointerPhase phase, int id, glm::vec2 position) {
    auto it = std::find_if(down_.begin(), down_.end(), [&](const Pointer& p) { return p.id == id; });
    const bool isDown = it != down_.end();
    glm::vec2 delta{0.0f};
    switch (phase) {
    case PointerPhase::Down:
        if (isDown) {
            return;
        }
        down_.push_back({id, position});
        break;
    case PointerPhase::Drag:
        if (!isDown) {
            return; // a hovering mouse is not a drag
        }
        // Taken before the stored position is overwritten: from (10, 10) to (13, 10) gives (3, 0).
        delta = position - it->position;
        it->position = position;
        break;
    case PointerPhase::Up:
    case PointerPhase::Exit:
        if (!isDown) {
            return;
        }
        delta = position - it->position;
        down_.erase(it);
        break;
    }
    pointerEvents_.push_back({phase, id, position, delta});
}

void Input::PushWheel(glm::vec2 position, glm::vec2 steps) {
    if (steps != glm::vec2(0.0f)) {
        wheelEvents_.push_back({position, steps});
    }
}

void Input::PushKey(Key key, bool down) {
    const auto index = static_cast<size_t>(key);
    // A repeated press finds held_ already true and stops here, so pressed_ marks only the change.
    if (key == Key::Unknown || index >= held_.size() || held_[index] == down) {
        return;
    }
    held_[index] = down;
    (down ? pressed_ : released_)[index] = true;
}

void Input::ReleaseAll() {
    // Each Exit erases the front pointer, so the loop ends; its delta is zero because the last
    // position is passed again.
    while (!down_.empty()) {
        PushPointer(PointerPhase::Exit, down_.front().id, down_.front().position);
    }
    for (size_t i = 0; i < held_.size(); ++i) {
        if (held_[i]) {
            held_[i] = false;
            released_[i] = true;
        }
    }
}

bool Input::PointerHeld(int id) const {
    return std::any_of(down_.begin(), down_.end(), [&](const Pointer& p) { return p.id == id; });
}

glm::vec2 Input::PointerPosition(int id) const {
    for (const Pointer& p : down_) {
        if (p.id == id) {
            return p.position;
        }
    }
    // Also a possible real position; PointerHeld tells the two apart.
    return {0.0f, 0.0f};
}

} // namespace engine
