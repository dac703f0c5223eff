/*
 * Builds the ids that name this device to outside services and passes clipboard and support-desk
 * requests on. Creating the singleton sets up its two helper APIs, but GetDistinctId also needs
 * Initialize, which installs the variant it asks for the user id.
 */
#include "shell/PlatformManager.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "shell/ServiceSetting.h"

namespace Varnel {
namespace {

// With application id com.demo and id 42 this gives com.demo|42; an empty application id still
// leaves the leading bar.
std::string WithApplication(std::string_view id) {
    return GameDefine::ServiceSetting::Get().applicationId + "|" + std::string(id);
}

} // namespace

std::string AndroidPlatform::GetUID() {
    return engine::Services::DeviceId().UniqueIdentifier();
}

PlatformManager::PlatformManager()
    : adjust(std::make_unique<AdjustApi>()), _help(std::make_unique<HelpApi>()) {
    adjust->Initialize();
    _help->Initialize();
}

void PlatformManager::Initialize() {
    m_apiWrap = std::make_unique<AndroidPlatform>();
}

std::string PlatformManager::GetDeviceID() {
    return WithApplication(engine::Services::DeviceId().UniqueIdentifier());
}

std::string PlatformManager::GetDistinctId() {
    if (!m_apiWrap) {
        engine::log::Error("PlatformManager.GetDistinctId before Initialize: no platform variant");
        return {};
    }
    return WithApplication(m_apiWrap->GetUID());
}

void PlatformManager::CopyToClipboard(std::string_view input) {
    engine::Services::Clipboard().SetText(input);
}

void PlatformManager::Show(std::string_view entrance) {
    _help->Show(entrance);
}

} // namespace Varnel
