#pragma once

#include <cstdint>

namespace engine {

// Base of everything a Handle can point at. Each live object owns one slot of a process-wide
// table; destroying it bumps the slot's generation so old handles read null. Main thread only.
class Handled {
public:
    Handled();
    Handled(const Handled&);
    Handled& operator=(const Handled&) { return *this; }
    virtual ~Handled();

    std::uint32_t HandleIndex() const { return index_; }
    // A pooled object handed out again becomes a new object to its handles: the old ones read null.
    void RenewHandle();
    std::uint32_t HandleGeneration() const { return generation_; }

private:
    std::uint32_t index_;
    std::uint32_t generation_;
};

namespace detail {
// The object in slot `index` when its generation still matches, else null.
Handled* ResolveHandle(std::uint32_t index, std::uint32_t generation);
} // namespace detail

// Generation-checked weak reference: reads null once the object is gone, even when its slot
// has been reused by another object.
template <typename T> class Handle {
public:
    Handle() = default;
    Handle(const T* object) {
        if (object != nullptr) {
            index_ = object->HandleIndex();
            generation_ = object->HandleGeneration();
        }
    }

    T* Get() const {
        if (generation_ == 0) {
            return nullptr;
        }
        return static_cast<T*>(detail::ResolveHandle(index_, generation_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { generation_ = 0; }

    friend bool operator==(const Handle& a, const Handle& b) {
        return a.index_ == b.index_ && a.generation_ == b.generation_;
    }

private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0; // 0 is never handed out, so a default handle is null
};

} // namespace engine
