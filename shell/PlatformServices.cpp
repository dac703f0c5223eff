/*
 * Brings the device services up at start-up; the facade is initialized before analytics because
 * analytics takes its distinct id from it.
 */
#include "shell/PlatformServices.h"

#include "engine/services/Services.h"
#include "shell/AdManager.h"
#include "shell/AdjustManager.h"
#include "shell/PlatformManager.h"
#include "shell/TAMgr.h"

void ActivatePlatformServices() {
    engine::Services::Haptics().SetEnabled(true);
    Varnel::PlatformManager::Instance().Initialize();
    AdjustManager::Instance().Active();
    TAMgr::Instance().Active();
    AdManager::Instance().Active();
}
