/*
 * Recycles scene objects by template path. Get takes an idle object or instantiates one and
 * records its path in `origin_`; Return reads that record to find the idle list the object belongs
 * to. Objects are held by handle, so one the scene destroyed meanwhile reads as null and is passed
 * over.
 */
#include "engine/assets/SceneObjectPool.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {

SceneObjectPool::SceneObjectPool(Scene& scene) : scene_(&scene) {}

SceneObjectPool::~SceneObjectPool() {
    Clear();
}

// Made at first need, and made again if the scene has destroyed the previous one.
SceneObject* SceneObjectPool::Holder() {
    if (SceneObject* holder = holder_.Get()) {
        return holder;
    }
    SceneObject* holder = scene_->Create("[Pool]");
    holder->SetActive(false);
    holder_ = holder;
    return holder;
}

SceneObject* SceneObjectPool::Get(std::string_view templatePath, SceneObject* parent) {
    auto idle = idle_.find(templatePath);
    if (idle != idle_.end()) {
        // Takes the object returned last, dropping dead entries on the way.
        while (!idle->second.empty()) {
            SceneObject* object = idle->second.back().Get();
            idle->second.pop_back();
            if (object == nullptr || object->Destroying()) {
                continue; // destroyed with the scene while it waited
            }
            // Parent first, then activate, so the object does not become active under the holder.
            object->SetParent(parent);
            object->SetActive(true);
            return object;
        }
    }
    auto objectTemplate = Assets::Instance().LoadTemplate(templatePath);
    if (!objectTemplate) {
        return nullptr;
    }
    SceneObject* object = scene_->Instantiate(*objectTemplate, parent);
    object->SetActive(true);
    // Forgets objects that are gone, or the map would grow with each one ever made.
    for (auto it = origin_.begin(); it != origin_.end();) {
        it = it->second.first.Get() == nullptr ? origin_.erase(it) : std::next(it);
    }
    origin_[object->HandleIndex()] = {Handle<SceneObject>(object), std::string(templatePath)};
    return object;
}

void SceneObjectPool::Return(SceneObject* object) {
    if (object == nullptr || object->Destroying()) {
        return;
    }
    // A slot number alone does not prove identity, so the stored handle must also lead to this
    // very object.
    auto it = origin_.find(object->HandleIndex());
    if (it == origin_.end() || it->second.first.Get() != object) {
        log::Warning("pool: {} was not made by this pool; destroying it", object->Name());
        object->Destroy();
        return;
    }
    auto& list = idle_[it->second.second];
    for (const auto& handle : list) {
        if (handle.Get() == object) {
            return; // returned twice
        }
    }
    object->SetActive(false);
    object->SetParent(Holder());
    list.emplace_back(object);
}

// Objects still handed out are left alone and keep their `origin_` record, so they can be returned
// later.
void SceneObjectPool::Clear() {
    for (auto& [path, list] : idle_) {
        for (const auto& handle : list) {
            if (SceneObject* object = handle.Get()) {
                object->Destroy();
            }
        }
    }
    idle_.clear();
    if (SceneObject* holder = holder_.Get()) {
        holder->Destroy();
    }
    holder_.Reset();
}

int SceneObjectPool::IdleCount(std::string_view templatePath) const {
    auto it = idle_.find(templatePath);
    if (it == idle_.end()) {
        return 0;
    }
    int count = 0;
    for (const auto& handle : it->second) {
        count += handle.Get() != nullptr ? 1 : 0;
    }
    return count;
}

} // namespace engine
