/*
 * Logs the device in to the game server and stores the account id and token it receives. Init
 * sends the request only while no token is stored, whereas Login sends it regardless; both replies
 * arrive in OnLogin. Nothing is stored unless the code is zero and the token is present and within
 * the size limit.
 */
#include "shell/LoginMgr.h"

#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "engine/storage/Preferences.h"
#include "shell/AdjustManager.h"
#include "shell/GameEvents.h"
#include "shell/HttpManager.h"
#include "shell/PlatformManager.h"
#include "shell/ServiceSetting.h"

#include <cstdint>

namespace {

// The server's ids and codes are 64-bit; the game keeps their low 32 bits.
std::int32_t Low32(std::int64_t value) {
    // Going through unsigned types makes the cut plain modulo 2^32: 4294967297 becomes 1 and
    // 4294967295 becomes -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

} // namespace

void LoginMgr::Init() {
    if (engine::Preferences::Shared().GetString(TokenKey).empty()) {
        LoginToServer();
    }
}

void LoginMgr::Login() {
    LoginToServer();
}

void LoginMgr::LoginToServer() {
    LoginRequest request{"Device", GameDefine::ServiceSetting::Get().applicationId,
                         Varnel::PlatformManager::GetDeviceID()};
    // The callback uses this object, so the request carries its lifetime token.
    HttpManager::Send<LoginResponse>(HttpDefine::Login, request, lifetime_.Token(),
                                     [this](const LoginResponse& reply) { OnLogin(reply); });
}

void LoginMgr::OnLogin(const LoginResponse& reply) {
    if (reply.Code != 0) {
        engine::EventBus::Instance().Send(EvensDefine::Get().OnLoginFailed,
                                          static_cast<int>(Low32(reply.Code)));
        return;
    }
    // A success without a token would leave later runs logging in again with nothing to show for it.
    if (reply.Token.empty()) {
        engine::log::Error("Login reply carries no token; nothing stored");
        return;
    }
    // A token of exactly MaxTokenBytes still passes.
    if (reply.Token.size() > MaxTokenBytes) {
        engine::log::Error("Login reply refused: its token takes {} bytes, more than the {} a token may",
                           reply.Token.size(), MaxTokenBytes);
        return;
    }
    auto& prefs = engine::Preferences::Shared();
    prefs.SetInt(UidKey, Low32(reply.UID));
    prefs.SetString(TokenKey, reply.Token);
    // Sent after both values are set, so listeners can already read the id and token.
    engine::EventBus::Instance().Send(EvensDefine::Get().OnLoginSuccess);
    if (reply.Create) {
        AdjustManager::Instance().TrackSimpleEvent("register", true);
    }
    engine::log::Warning("Create : {}", reply.Create ? "True" : "False");
}
