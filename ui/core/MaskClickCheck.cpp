#include "ui/core/MaskClickCheck.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"

#include <utility>

std::unique_ptr<engine::Component> MaskClickCheck::FromSettings(const nlohmann::json&) {
    return std::make_unique<MaskClickCheck>();
}

void MaskClickCheck::OnPointerClick(const engine::PointerEventData& data) {
    if (TargetName.empty()) {
        return;
    }
    for (const engine::RaycastHit& hit : engine::EventSystem::Instance().RaycastAll(data.position)) {
        // The control itself or a graphic inside it.
        for (engine::SceneObject* at = hit.object; at != nullptr; at = at->Parent()) {
            if (at->Name() != TargetName) {
                continue;
            }
            const std::string target = std::exchange(TargetName, std::string());
            engine::EventSystem::Click(at);
            if (auto callBack = std::exchange(CallBack, nullptr)) {
                callBack();
            }
            engine::log::Debug("guide step on {} done", target);
            return;
        }
    }
}
