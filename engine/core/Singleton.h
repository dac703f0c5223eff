#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>

namespace engine {

// What every manager answers. Init runs once at creation, Active is the owner's explicit second
// start step, Release stops the manager and destroys it.
class SingletonBase {
public:
    SingletonBase() = default;
    SingletonBase(const SingletonBase&) = delete;
    SingletonBase& operator=(const SingletonBase&) = delete;
    virtual ~SingletonBase() = default;

    virtual void Init() {}
    virtual void Active() {}
    virtual void Release() = 0;
};

// Owns every live manager, in order of creation.
class SingletonRegistry {
public:
    static void Add(std::unique_ptr<SingletonBase> singleton);
    // Hands the manager back to the caller, which destroys it; null when it is not registered.
    static std::unique_ptr<SingletonBase> Take(const SingletonBase* singleton);
    static bool Contains(const SingletonBase* singleton);
    // Releases the managers still alive, newest first; the application calls it on quit.
    static void ReleaseAll();
};

// Manager singleton: the first Instance() creates T with its parameterless constructor, registers it
// and calls Init once. Release() forgets it, so the next Instance() makes a new one. Main thread only.
template <typename T> class Singleton : public SingletonBase {
public:
    static T& Instance() {
        if (instance_ == nullptr) {
            std::unique_ptr<T> created(new T());
            // Set before Init so that Init may reach its own Instance without creating a second one.
            instance_ = created.get();
            self_ = instance_;
            SingletonRegistry::Add(std::move(created));
            instance_->Init();
        }
        return *instance_;
    }

    // The object is destroyed when this returns: overrides stop their own work first, then call it last.
    void Release() override {
        if (instance_ == this) {
            instance_ = nullptr;
            self_ = nullptr;
        }
        std::unique_ptr<SingletonBase> doomed = SingletonRegistry::Take(this);
    }

    // A manager destroyed without the base Release (ReleaseAll on one whose Release keeps it) is
    // forgotten too, so the next Instance() makes a new one instead of reaching a freed object.
    ~Singleton() override {
        if (self_ == this) {
            instance_ = nullptr;
            self_ = nullptr;
        }
    }

private:
    inline static T* instance_ = nullptr;
    // The same object as instance_, comparable while the derived part is being destroyed.
    inline static const SingletonBase* self_ = nullptr;
};

// Lazily created singleton for a class whose only constructor is private (T befriends SingleClass<T>).
// Creation is locked with a second check inside the lock; no Init step follows.
template <typename T> class SingleClass {
public:
    static T& Instance() {
        static_assert(!std::is_default_constructible_v<T>, "class must contain a private constructor");
        T* current = instance.load(std::memory_order_acquire);
        if (current != nullptr) {
            return *current;
        }
        std::lock_guard lock(syncRoot);
        current = instance.load(std::memory_order_relaxed);
        if (current == nullptr) {
            owner.reset(new T());
            current = owner.get();
            instance.store(current, std::memory_order_release);
        }
        return *current;
    }

private:
    inline static std::atomic<T*> instance{nullptr};
    inline static std::mutex syncRoot;
    inline static std::unique_ptr<T> owner;
};

} // namespace engine
